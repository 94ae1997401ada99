// dbpack: packs a folder into an archive, lists an archive, or extracts one.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/dbpack/DbPack.h"

int main(int argc, char** argv) {
    return DbPackMain(argc, argv, stdout, stderr);
}
