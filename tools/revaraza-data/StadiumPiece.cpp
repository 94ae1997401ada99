/*
 * Builds the ballpark's models and textures in memory as pairs of path and bytes, then hands them
 * one by one to the data context for writing. Files lists them in a fixed order: the models of
 * each level, the shared ones, the backdrops, then the textures. Write walks that list and stops
 * at the first empty or failed entry, so the entries before it have already been handed over by
 * then.
 */
#include "tools/revaraza-data/StadiumPiece.h"

#include <cstdio>

#include "game/match/presentation/StadiumScene.h"
#include "tools/revaraza-data/DataPiece.h"

namespace StadiumData {

std::vector<std::pair<std::string, std::vector<uint8_t>>> Files() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    auto add = [&files](const char* name, std::vector<uint8_t> bytes) {
        files.emplace_back(std::string("Data/Field/") + name, std::move(bytes));
    };
    for (int level = 0; level < StadiumScene::LEVEL_COUNT; ++level) {
        const StadiumScene::SetRow& row = StadiumScene::SET_TABLE[level];
        add(row.field, FieldModel(level));
        add(row.fence, FenceModel(level));
        add(row.fencePhysics, FencePhysicsModel(level));
        // An empty crowd name marks a level without stands; the name must not be null, since its
        // first character is read.
        if (*row.crowd) add(row.crowd, CrowdModel(level));
        add(row.pieces, PiecesModel(level));
    }
    add(StadiumScene::SET_TABLE[0].fieldPhysics, FieldPhysicsModel());
    add(StadiumScene::ENVIRONMENT_FILE, EnvironmentModel());
    for (int field = 0; field < StadiumScene::FIELD_COUNT; ++field)
        for (int variant = 0; variant < StadiumScene::BACKDROP_VARIANTS; ++variant) {
            // Names count from 1, so field 2 with variant 9 gives BackDrop0310.nif.
            char name[32];
            std::snprintf(name, sizeof name, "BackDrop%02d%02d.nif", field + 1, variant + 1);
            add(name, BackdropModel(field, variant));
        }
    for (auto& texture : TextureFiles()) files.push_back(std::move(texture));
    return files;
}

}  // namespace StadiumData

namespace {

class StadiumPiece : public DataPiece {
public:
    const char* GetName() const override { return "stadium"; }
    bool Write(const DataContext& context) override {
        for (const auto& [path, bytes] : StadiumData::Files()) {
            if (bytes.empty()) {
                std::fprintf(stderr, "stadium piece: nothing to write for %s\n", path.c_str());
                return false;
            }
            if (!context.WriteFile(path, bytes)) return false;
        }
        return true;
    }
};

}  // namespace

REVARAZA_DATA_PIECE(StadiumPiece);
