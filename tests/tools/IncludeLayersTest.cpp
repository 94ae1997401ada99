/*
 * Tests the checker that keeps each source folder from including headers of layers it may not use.
 * CheckIncludes judges one file's text under a given path, CheckIncludeTree does so for the files
 * below a root folder, and PrintViolations turns the findings into readable lines. The first two
 * tests pass text in memory, so the path is just a label that selects the rules. The last one
 * writes a small tree to disk and follows its findings through to the printed text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/framework/uDBTestArchive.h"
#include "tools/include-check/IncludeLayers.h"

namespace {

// One include line and the verdict expected for it. The same line can be allowed in one file and
// refused in another: SDL.h passes in platform/PlatformWindow.cpp but not in
// game/field/BallNode.cpp.
struct IncludeCase {
    // Path relative to the source root; its leading folders decide which rules apply.
    const char* file;
    // Raw source text, so it may hold spaces around the '#', a relative path or a commented-out
    // include.
    const char* line;
    bool allowed;
};

// Each line as the first line of the file; a refused one must be reported at line 1.
const IncludeCase kCases[] = {
    {"game/field/TeamSquad.cpp", "#include \"game/match/PlayManager.h\"", false},
    {"game/field/TeamSquad.cpp", "  #  include \"shell/RevarazaApp.h\"", false},
    {"game/field/TeamSquad.cpp", "#include \"game/field/FieldPlayManager.h\"", true},
    {"game/field/TeamSquad.cpp", "#include \"game/data/TeamRecord.h\"", true},
    {"game/field/TeamSquad.cpp", "#include \"../match/PlayManager.h\"", false},
    {"game/field/TeamSquad.cpp", "#include \"PlayerRole.h\"", true},
    {"game/data/TeamList.h", "#include \"game/field/MatchState.h\"", false},
    {"framework/nixBaseApp.cpp", "#include \"game/data/GameSettings.h\"", false},
    {"platform/NiScene.cpp", "#include \"framework/nixBaseApp.h\"", false},
    {"game/match/PlayManager.cpp", "#include \"game/field/BallNode.h\"", true},
    {"shell/RevarazaApp.cpp", "#include \"game/match/ShadowManager.h\"", true},
    {"shell/RevarazaApp.cpp", "#include \"tools/common/Install.h\"", false},
    {"shell/RevarazaApp.cpp", "#include \"tests/support/RoleFixture.h\"", false},
    {"tools/common/Install.cpp", "#include \"shell/RevarazaApp.h\"", false},
    {"tools/common/Install.cpp", "#include \"game/match/PlayManager.h\"", true},
    {"tools/revaraza-data/Generator.cpp", "#include \"tools/common/ArchiveWriter.h\"", true},
    {"game/field/BallNode.cpp", "#include <SDL.h>", false},
    {"framework/nixAVIObject.cpp", "#include <libavcodec/avcodec.h>", false},
    {"game/data/SoundEffectBank.cpp", "#include <AL/al.h>", false},
    {"shell/main.cpp", "#include <tiny_gltf.h>", false},
    {"game/field/BallNode.cpp", "#include <cmath>", true},
    {"game/field/BallNode.cpp", "#include <stdlib.h>", true},
    {"platform/PlatformWindow.cpp", "#include <SDL.h>", true},
    {"tools/common/ModelWriter.cpp", "#include <tiny_gltf.h>", true},
    {"tools/common/VideoWriter.cpp", "#include <libavformat/avformat.h>", true},
    {"tools/common/WavWriter.cpp", "#include <SDL.h>", false},
    {"tools/revaraza-data/VideoPiece.cpp", "#include <libavcodec/avcodec.h>", false},
    {"game/field/BallNode.cpp", "// #include \"game/match/PlayManager.h\"", true},
    {"tests/game/field/BallNodeTest.cpp", "#include \"shell/RevarazaApp.h\"", true},
};

TEST(IncludeLayers, HoldsEachRuleAtTheLineItIsBroken) {
    for (const IncludeCase& c : kCases) {
        // The second line is an include that is allowed in every case, so a refused case must give
        // exactly one finding and an allowed one none.
        std::istringstream text(std::string(c.line) + "\n#include <vector>\n");
        const std::vector<IncludeViolation> found = CheckIncludes(c.file, text);
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        if (c.allowed) {
            EXPECT_TRUE(found.empty());
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].file, c.file);
            EXPECT_EQ(found[0].line, 1);
            EXPECT_FALSE(found[0].reason.empty());
        }
    }
}

TEST(IncludeLayers, CountsLinesPastCommentsAndBlankLines) {
    std::istringstream text(
        "#pragma once\n// The squad.\n\n#include \"game/field/BallNode.h\"\n#include \"game/match/PlayManager.h\"\n"
        "#include <SDL.h>\n");
    const std::vector<IncludeViolation> found = CheckIncludes("game/field/TeamSquad.h", text);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 5);
    // The finding holds the bare header name, without quotes or angle brackets.
    EXPECT_EQ(found[0].include, "game/match/PlayManager.h");
    EXPECT_EQ(found[1].line, 6);
    EXPECT_EQ(found[1].include, "SDL.h");
}

TEST(IncludeLayers, TreeCheckNamesFileAndLineOfEachBreak) {
    ScratchDir root;
    // The parent folders come first because an ofstream doesn't create them. The temporary stream
    // closes at the end of its statement, so the text is on disk before the tree is checked.
    const auto write = [&](const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root.path() / file).parent_path());
        std::ofstream(root.path() / file) << text;
    };
    write("game/field/A.h", "#pragma once\n#include \"game/data/B.h\"\n");
    write("game/field/A.cpp", "#include \"game/field/A.h\"\n\n#include \"game/match/C.h\"\n");
    write("game/match/C.h", "#pragma once\n#include \"game/field/A.h\"\n");
    write("framework/D.cpp", "#include <SDL.h>\n");
    write("tests/E.cpp", "#include <SDL.h>\n#include \"shell/F.h\"\n");
    write("game/field/notes.txt", "#include \"shell/F.h\"\n");

    const std::vector<IncludeViolation> found = CheckIncludeTree(root.path());
    ASSERT_EQ(found.size(), 2u);
    // The findings are expected in path order, framework before game, although the files were
    // written in another order.
    EXPECT_EQ(found[0].file, "framework/D.cpp");
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[1].file, "game/field/A.cpp");
    EXPECT_EQ(found[1].line, 3);

    FILE* out = std::tmpfile();
    PrintViolations(found, out);
    // A stream opened for both writing and reading has to be repositioned between the two, and the
    // reading has to start at the beginning.
    std::rewind(out);
    char buffer[512] = {};
    // At most 511 bytes are read, and the string below is built from the count that fread returns.
    const size_t size = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    const std::string printed(buffer, size);
    // The printed line has the form file:line: followed by the include, with quotes or angle
    // brackets put back round the bare name as the source had them.
    EXPECT_NE(printed.find("game/field/A.cpp:3: #include \"game/match/C.h\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("framework/D.cpp:1: #include <SDL.h>"), std::string::npos) << printed;
}

}  // namespace
