/*
 * Picks a command by its name and exact argument count, then hands the work to the archive
 * functions. Listings go to out, and messages go to err with the exit code telling the outcome.
 */
#include "tools/dbpack/DbPack.h"

#include <filesystem>
#include <string>

#include "framework/uDBFile.h"
#include "tools/common/ArchiveWriter.h"

static int Usage(FILE* err) {
    std::fprintf(err,
                 "usage: dbpack pack FOLDER ARCHIVE\n"
                 "       dbpack list ARCHIVE\n"
                 "       dbpack extract ARCHIVE FOLDER\n");
    return 2;
}

int DbPackMain(int argc, char** argv, FILE* out, FILE* err) {
    if (argc < 2) return Usage(err);
    std::string command = argv[1];
    std::string error;
    if (command == "pack" && argc == 4) {
        std::error_code ec;
        // The error_code form does not throw, so a missing path is reported like a plain file.
        if (!std::filesystem::is_directory(argv[2], ec)) {
            std::fprintf(err, "dbpack: %s: not a folder\n", argv[2]);
            return 1;
        }
        if (!WriteArchive(argv[3], CollectFolder(argv[2]), &error)) {
            std::fprintf(err, "dbpack: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "list" && argc == 3) {
        uDBFile db;
        if (db.Open(argv[2], true) != DB_OK) {
            std::fprintf(err, "dbpack: %s: %s\n", argv[2], ArchiveOpenError(db, argv[2]).c_str());
            return 1;
        }
        for (int32_t i = 0; i < db.GetEntryCount(); ++i) {
            const uDBEntry* e = db.GetEntry(i);
            // An entry with both fields at the marker has no size to show and gets a dash.
            if (e->offset == kDBNoBytes && e->size == kDBNoBytes) std::fprintf(out, "%s\t-\n", e->name);
            else std::fprintf(out, "%s\t%u\n", e->name, e->size);
        }
        return 0;
    }
    if (command == "extract" && argc == 4) {
        if (!ExtractArchive(argv[2], argv[3], &error)) {
            std::fprintf(err, "dbpack: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return 0;
    }
    // Also reached by a known command with the wrong number of arguments, such as "list" without
    // an archive.
    return Usage(err);
}
