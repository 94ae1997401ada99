/*
 * Generates three chosen data pieces into a temporary folder and packs them there, keeping any
 * failure as text for the tests to report.
 */
#include "tests/support/SimDataFixture.h"

#include <unistd.h>

#include <vector>

#include "tools/revaraza-data/Generator.h"
#include "tests/support/TestTemp.h"

namespace fs = std::filesystem;

SimData::SimData() {
    mPath = MakeTestTempFolder("revaraza-sim-data");
    std::vector<DataPiece*> pieces;
    for (DataPiece* p : DataPiece::Registry()) {
        const std::string name = p->GetName();
        if (name == "players" || name == "ball" || name == "marker") pieces.push_back(p);
    }
    // Each step runs only if those before it succeeded, so packing never starts on a failed write.
    if (mPath.empty()) mError = "no scratch folder";
    else if (pieces.size() != 3) mError = "pieces missing";
    else if (!WritePieces(mPath, pieces, &mError) || !PackDataSet(mPath, &mError)) mError = "not generated: " + mError;
}

SimData::~SimData() {
    std::error_code ec;
    fs::remove_all(mPath, ec);
}

const SimData& SimData::Get() {
    // Made on the first call and removed when the program exits.
    static SimData data;
    return data;
}
