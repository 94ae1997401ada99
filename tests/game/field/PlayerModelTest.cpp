/*
 * Checks which updates of a model move its nodes and which leave the old pose standing. The keyed
 * node serves as a probe: its x is ten times the time last posed, so x = 10 after an update at t =
 * 2 shows that this update was refused. One test walks tables of hidden, paused and forced
 * settings through IdleUpdate; the other enters through the idle-object base.
 */
#include <gtest/gtest.h>

#include "game/field/PlayerModel.h"

namespace {

// A model with one keyed node whose x follows the time: x = 10 t over [0, 10].
struct KeyedModel {
    RefPtr<PlayerModel> model = new PlayerModel;
    RefPtr<Ni3dsAnimationNode> node = new Ni3dsAnimationNode;
    KeyedModel() {
        node->SetName("Bip01");
        NiPosKey** keys = new NiPosKey*[2]{new NiPosKey(0.0f, {0, 0, 0}), new NiPosKey(10.0f, {100, 0, 0})};
        node->SetPositionKeys(keys, 2, true);
        node->GetAnimation().cycleType = Ni3dsAnimation::CLAMP;
        model->AttachChild(node);
        model->CollectAnimationNodes(node);
    }
    float X() const { return node->GetTranslate().x; }
};

}  // namespace

// The gate in front of the posing, step by step: what each update does to a model's pose.
TEST(PlayerModel, PosesOnlyWhenVisibleAndUnpausedOrForced) {
    struct Step { bool hidden, paused, force; double t; bool posed; float x; };
    struct Case { const char* name; std::vector<Step> steps; };
    // In the pause-then-unpause case t = 2 leaves x at 10 and t = 3 gives 30: posing uses the time
    // passed in and does not resume from where it stopped.
    const Case cases[] = {
        {"new model hidden: posed once", {{true, false, false, 1, true, 10}, {true, false, false, 2, false, 10}}},
        {"hidden, forced: once, then not until forced again",
         {{true, false, false, 1, true, 10}, {true, false, true, 3, true, 30}, {true, false, false, 4, false, 30},
          {true, false, true, 5, true, 50}}},
        {"paused visible: not posed; unpaused: posed",
         {{false, false, false, 1, true, 10}, {false, true, false, 2, false, 10}, {false, false, false, 3, true, 30}}},
        {"paused and forced: posed", {{false, false, false, 1, true, 10}, {false, true, true, 2, true, 20}}},
        {"visible: posed every time", {{false, false, false, 1, true, 10}, {false, false, false, 2, true, 20}}},
    };
    for (const Case& c : cases) {
        KeyedModel m;
        for (const Step& s : c.steps) {
            m.model->SetAppCulled(s.hidden);
            m.model->SetPaused(s.paused);
            if (s.force) m.model->SetForceUpdate();
            EXPECT_EQ(m.model->IdleUpdate(s.t, 0.1), s.posed) << c.name << " t=" << s.t;
            EXPECT_NEAR(m.X(), s.x, 1e-4f) << c.name << " t=" << s.t;
            // A force request lasts for one update: it reads 0 afterwards, whether or not this
            // step set it.
            EXPECT_EQ(m.model->GetForceUpdate(), 0) << c.name;
        }
    }
}

// The idle-object entry is the gated update.
TEST(PlayerModel, IdleEntryIsTheGatedUpdate) {
    KeyedModel m;
    nixIdleObject* idle = m.model.Get();
    idle->OnIdle(1.0, 0.0);
    m.model->SetPaused(1);
    idle->OnIdle(4.0, 0.0);
    // An ungated second call would have given x = 40.
    EXPECT_NEAR(m.X(), 10.0f, 1e-4f);
}
