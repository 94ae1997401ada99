#pragma once
// Shared by the fuzz targets: a scratch folder of the process's own (removed at exit) for readers
// that take a path, and the seed writer. A target started with REVARAZA_FUZZ_SEED_DIR set writes
// its seed files there with the project's own writers and exits.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::filesystem::path& Scratch() {
    // Never destroyed: a path object with a destructor would be gone (it was made after the exit
    // handler was registered, so it is destroyed before the handler runs) when the handler reads it.
    static const std::filesystem::path* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "revaraza-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return made;
    }();
    return *folder;
}

inline bool WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// The folder seeds are to be written into; empty when this is a fuzzing run.
inline std::filesystem::path SeedFolder() {
    const char* dir = std::getenv("REVARAZA_FUZZ_SEED_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path();
}

inline void WriteSeed(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(SeedFolder());
    if (!WriteFile(SeedFolder() / name, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "cannot write seed %s\n", name.c_str());
        std::exit(1);
    }
}

// Points the settings store at a folder of the process's own: one for the fuzzing run, another
// while seeds are written. Answers the seed folder (empty for a fuzzing run).
inline std::filesystem::path UseScratchSettings() {
    const std::filesystem::path seeds = SeedFolder();
    const std::filesystem::path folder = Scratch() / (seeds.empty() ? "settings" : "seed");
    std::filesystem::create_directories(folder);
    ::setenv("REVARAZA_SETTINGS_DIR", folder.c_str(), 1);
    return seeds;
}

// Keeps a key file the settings store wrote as a seed, and ends the seed run.
inline void KeepSettingsSeed(const std::filesystem::path& keyFile, const std::string& name) {
    std::filesystem::create_directories(SeedFolder());
    std::filesystem::copy_file(keyFile, SeedFolder() / name, std::filesystem::copy_options::overwrite_existing);
    std::exit(0);
}

}  // namespace fuzz
