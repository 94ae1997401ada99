// The player models (sixteen, in the full and the reduced animation folder) and every animation clip
// of the animation table.

#include <set>
#include <string>
#include <vector>

#include "game/data/GameDataTables.h"
#include "tools/common/ModelWriter.h"
#include "tools/revaraza-data/DataPiece.h"
#include "tools/revaraza-data/PlayerFigures.h"

namespace {

// Serialises root fully in memory before the context gets any bytes, so a model that fails to
// encode is reported under its path and leaves no partial file.
bool WriteModel(const DataContext& context, const std::string& path, NiNode* root, const char* clip) {
    std::vector<uint8_t> bytes;
    std::string error;
    ModelWriterOptions options;
    options.clipName = clip;
    if (!ModelWriter::Write({root}, bytes, options, &error)) {
        fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return context.WriteFile(path, bytes);
}

class PlayerPiece : public DataPiece {
public:
    const char* GetName() const override { return "players"; }
    bool Write(const DataContext& context) override {
        for (int male = 0; male < 2; ++male)
            for (uint32_t build = 0; build < 4; ++build)
                for (int batter = 0; batter < 2; ++batter) {
                    // Takes build 0 to 3 with both sexes and both roles, 2 * 4 * 2 = 16 figures;
                    // the RefPtr keeps the tree alive while the writer reads it.
                    RefPtr<NiNode> figure = BuildPlayerFigure(male, batter, build);
                    const char* name = batter ? GetBatterModelName(male, build) : GetFielderModelName(male, build);
                    std::vector<uint8_t> bytes;
                    std::string error;
                    // Default options here: unlike the clips below, a figure gets no clip name.
                    if (!ModelWriter::Write({figure.Get()}, bytes, {}, &error)) {
                        fprintf(stderr, "%s: %s\n", name, error.c_str());
                        return false;
                    }
                    // Both folders receive the same bytes, so the reduced model has the full one's
                    // geometry.
                    if (!context.WriteFile(std::string("Data/Animations/") + name, bytes) ||
                        !context.WriteFile(std::string("Data/Animations/LowRes/") + name, bytes))
                        return false;
                }
        std::set<std::string> written;
        for (int id = 0; id < kAnimationCount; ++id) {
            const char* file = GetAnimationFile(id);
            // Model rows must be skipped, or a clip would overwrite a figure written above. When
            // several ids share a file, the lowest id supplies its motion and later ones are
            // passed over.
            if (IsPlayerModelFile(file) || !written.insert(file).second) continue;
            RefPtr<NiNode> clip = BuildAnimationClip(id);
            // The null test must come first, since WriteModel hands root straight to the writer.
            if (!clip || !WriteModel(context, std::string("Data/Animations/") + file, clip, file)) return false;
        }
        return true;
    }
};

REVARAZA_DATA_PIECE(PlayerPiece);

}  // namespace
