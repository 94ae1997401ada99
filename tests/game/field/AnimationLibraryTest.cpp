#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/field/AnimationLibrary.h"
#include "game/field/GameServices.h"
#include "tests/support/FakeDataFiles.h"
#include "tests/support/PlayerDataFixture.h"
#include "tools/revaraza-data/PlayerFigures.h"

namespace {

void Record(float progress, void* arg) { static_cast<std::vector<float>*>(arg)->push_back(progress); }

const nixKeyNode* FindKeyNode(const nixKeyGesture& g, const std::string& name) {
    for (size_t i = 0; i < g.GetEntryCount(); ++i)
        if (g.GetEntry(i)->GetKeyNode()->GetName() == name) return g.GetEntry(i)->GetKeyNode();
    return nullptr;
}

// The latest key time of any set of the gesture.
float LastKeyTime(const nixKeyGesture& g) {
    float last = -1.0f;
    for (size_t i = 0; i < g.GetEntryCount(); ++i) {
        const nixKeyNode* k = g.GetEntry(i)->GetKeyNode();
        for (int r = 0; r < k->GetRotationKeyCount(); ++r) last = std::max(last, k->GetRotationKeys()[r]->GetTime());
        for (int p = 0; p < k->GetPositionKeyCount(); ++p) last = std::max(last, k->GetPositionKeys()[p]->GetTime());
    }
    return last;
}

}  // namespace

// Every row of the table is read through the archives: clips carry the whole skeleton with keys
// that end at the table's length; the model rows carry the skeleton without keys.
TEST(AnimationLibrary, LoadsEveryRowOfTheTableThroughTheArchives) {
    PlayerData data;
    std::vector<float> progress;
    LoadAnimationLibrary(&Record, &progress);

    ASSERT_EQ(progress.size(), size_t(kAnimationCount));
    EXPECT_FLOAT_EQ(progress.front(), 0.0091743115f);
    EXPECT_NEAR(progress.back(), 1.0f, 1e-5f);
    EXPECT_EQ(data.LooseReads(), 0);
    // Two rows share each of two files; the model cache reads a file once per request of a name.
    EXPECT_GE(data.ArchiveReads(), 107);

    for (int id = 0; id < kAnimationCount; ++id) {
        ASSERT_NE(AnimationLibrary[id], nullptr) << id;
        const nixKeyGesture& g = *AnimationLibrary[id];
        for (const std::string& bone : PlayerBoneNames()) EXPECT_NE(FindKeyNode(g, bone), nullptr) << id << " " << bone;
        if (IsPlayerModelFile(GetAnimationFile(id))) {
            EXPECT_LT(LastKeyTime(g), 0.0f) << id;  // no keys in a model
        } else {
            EXPECT_NEAR(LastKeyTime(g), GetAnimationDuration(id), 1e-4f) << id << " " << GetAnimationFile(id);
        }
    }
}

// The moments the code times must show in the clips: the swing is square to the plate at 3.4 s
// of its key time and the whole-body clips carry the body forward.
TEST(AnimationLibrary, GeneratedClipsMoveWhereTheCodeExpects) {
    PlayerData data;
    LoadAnimationLibrary(nullptr, nullptr);
    struct Case { int id; const char* bone; bool rootMotion; };
    for (const Case& c : {Case{28, "Bip01 Spine", false}, Case{59, "Bip01 Spine", false}, Case{77, "Bip01", true},
                          Case{83, "Bip01", true}, Case{75, "Bip01", false}, Case{3, "Bip01 R UpperArm", false}}) {
        const nixKeyNode* k = FindKeyNode(*AnimationLibrary[c.id], c.bone);
        ASSERT_NE(k, nullptr) << c.id;
        if (c.bone == std::string("Bip01")) {
            bool moves = k->GetPositionKeyCount() > 1 &&
                         k->GetPositionKeys()[k->GetPositionKeyCount() - 1]->GetPos().y < -10.0f;
            EXPECT_EQ(moves, c.rootMotion) << c.id;
        } else {
            ASSERT_GT(k->GetRotationKeyCount(), 1) << c.id;
        }
    }
    // Swing: the key nearest 3.4 s has the spine (nearly) untwisted.
    const nixKeyNode* spine = FindKeyNode(*AnimationLibrary[28], "Bip01 Spine");
    float best = 1e9f;
    NiQuaternion q;
    for (int r = 0; r < spine->GetRotationKeyCount(); ++r)
        if (std::fabs(spine->GetRotationKeys()[r]->GetTime() - 3.4f) < best) {
            best = std::fabs(spine->GetRotationKeys()[r]->GetTime() - 3.4f);
            q = spine->GetRotationKeys()[r]->GetQuaternion();
        }
    EXPECT_GT(std::fabs(q.w), 0.99f);
}

TEST(AnimationLibrary, WithoutGameSettingsNothingIsLoaded) {
    PlayerData data;
    gGameServices.settings = nullptr;
    std::vector<float> progress;
    LoadAnimationLibrary(&Record, &progress);
    EXPECT_TRUE(progress.empty());
    for (nixKeyGesture* entry : AnimationLibrary) EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(GetOrLoadAnimation(17), nullptr);
}

// A file that no loader has leaves an empty entry, and progress is still reported for it.
TEST(AnimationLibrary, MissingFilesGiveEmptyEntries) {
    PlayerData data;
    FakeDataFiles nothing;  // replaces the archive reader: no file exists
    std::vector<float> progress;
    LoadAnimationLibrary(&Record, &progress);
    EXPECT_EQ(progress.size(), size_t(kAnimationCount));
    for (nixKeyGesture* entry : AnimationLibrary) {
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetEntryCount(), 0u);
    }
    EXPECT_EQ(nothing.Asked().front(), "Data\\Animations\\Back2Mound.NIF");
}

// Figures point into the library's key data: a second load (or one after the preview made two
// entries) keeps the entries that exist.
TEST(AnimationLibrary, EntriesThatExistAreKept) {
    PlayerData data;
    nixKeyGesture* early = GetOrLoadAnimation(17);
    ASSERT_NE(early, nullptr);
    EXPECT_GT(early->GetEntryCount(), 0u);
    const nixKeyNode* keys = early->GetEntry(0)->GetKeyNode();
    LoadAnimationLibrary(nullptr, nullptr);
    EXPECT_EQ(AnimationLibrary[17], early);
    EXPECT_EQ(AnimationLibrary[17]->GetEntry(0)->GetKeyNode(), keys);
    nixKeyGesture* first = AnimationLibrary[3];
    LoadAnimationLibrary(nullptr, nullptr);
    EXPECT_EQ(AnimationLibrary[3], first);
    EXPECT_EQ(GetOrLoadAnimation(-1), nullptr);
    EXPECT_EQ(GetOrLoadAnimation(kAnimationCount), nullptr);
}
