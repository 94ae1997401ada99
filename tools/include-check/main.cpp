// include-check: reads every #include of the source folders under ROOT and lists those that break
// the layering, with file and line. Exit 0 when none, 1 when some, 2 on wrong usage.
#include <cstdio>
#include <filesystem>

#include "tools/include-check/IncludeLayers.h"

int main(int argc, char** argv) {
    if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
        std::fprintf(stderr, "usage: include-check SOURCE_ROOT\n");
        return 2;
    }
    const std::vector<IncludeViolation> violations = CheckIncludeTree(argv[1]);
    PrintViolations(violations, stderr);
    return violations.empty() ? 0 : 1;
}
