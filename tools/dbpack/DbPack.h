#pragma once
// The dbpack command: "pack FOLDER ARCHIVE", "list ARCHIVE", "extract ARCHIVE FOLDER".
// Answers the exit code: 0 on success, 1 on failure, 2 on wrong usage.

#include <cstdio>

int DbPackMain(int argc, char** argv, FILE* out, FILE* err);
