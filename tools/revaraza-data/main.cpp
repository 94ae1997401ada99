// revaraza-data: writes the stand-in data folder. The archive issue's owner completes this program.
#include <cstdio>

int main(int argc, char** argv) {
    std::fprintf(stderr, "revaraza-data: not yet able to write data\n");
    return 1;
}
