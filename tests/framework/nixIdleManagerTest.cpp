/*
 * Feeds an idle manager chosen times and checks the time, step and context its objects receive.
 * The step comes from the last time the manager recorded, not from anything the objects keep, and
 * a last time of zero gives a step of zero. Recorders log each call, so a whole series is compared
 * at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/nixIdleManager.h"

namespace {
struct Recorder : nixIdleObject {
    std::vector<double> ts, dts;
    std::vector<NiObject*> contexts;
    std::vector<int>* order = nullptr;
    int id = 0;
    bool OnIdle(double t, double dt) override {
        ts.push_back(t);
        dts.push_back(dt);
        // The context has to be read during the call, as it is null again afterwards. The raw
        // pointer adds no reference that would disturb the count check.
        contexts.push_back(GetContext());
        if (order) order->push_back(id);
        return true;
    }
};
}  // namespace

TEST(nixIdleManager, FirstUpdateAndUpdatesAfterTimeZeroPassZeroStep) {
    nixIdleManager m;
    Recorder r;
    m.Add(&r);
    m.Update(5.0, nullptr);
    m.Update(5.25, nullptr);
    m.Update(0.0, nullptr);
    m.Update(3.0, nullptr);
    m.Update(3.5, nullptr);
    // Going back from 5.25 to 0.0 passes the negative step on unclamped.
    EXPECT_EQ(r.dts, (std::vector<double>{0.0, 0.25, 0.0 - 5.25, 0.0, 0.5}));
    EXPECT_EQ(r.ts, (std::vector<double>{5.0, 5.25, 0.0, 3.0, 3.5}));
}

TEST(nixIdleManager, EmptyListStillRecordsTheTime) {
    nixIdleManager m;
    m.UpdateNow(2.0);
    EXPECT_EQ(m.GetLastTime(), 2.0);
    Recorder r;
    m.Add(&r);
    m.UpdateNow(2.5);
    ASSERT_EQ(r.dts.size(), 1u);
    EXPECT_DOUBLE_EQ(r.dts[0], 0.5);
}

TEST(nixIdleManager, ObjectsRunInOrderAndHoldTheContextOnlyDuringTheirCall) {
    nixIdleManager m;
    std::vector<int> order;
    Recorder a, b;
    a.order = b.order = &order;
    a.id = 1;
    b.id = 2;
    // Adding id 2 first tells list order from id order.
    m.Add(&b);
    m.Add(&a);
    RefPtr<NiObject> context = new NiObject;
    m.Update(1.0, context);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(a.contexts[0], context.Get());
    EXPECT_EQ(a.GetContext(), nullptr);
    EXPECT_EQ(context->GetRefCount(), 1u) << "the context is released after each call";
    m.UpdateNow(2.0);
    EXPECT_EQ(a.contexts[1], nullptr);
}

TEST(nixIdleManager, RemoveTakesEveryEntryOfTheObjectAndClearDeletesNothing) {
    nixIdleManager m;
    Recorder a, b;
    m.Add(&a);
    m.Add(&b);
    m.Add(&a);
    m.Remove(&a);
    m.UpdateNow(1.0);
    EXPECT_TRUE(a.ts.empty());
    EXPECT_EQ(b.ts.size(), 1u);
    m.Clear();
    m.UpdateNow(2.0);
    EXPECT_EQ(b.ts.size(), 1u);
}
