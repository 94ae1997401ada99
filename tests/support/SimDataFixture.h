#pragma once
// The stand-in data a headless game reads (the figures, their animations, the ball with its landing
// marker, and the active player's ring), generated and packed once per test program into a
// scratch folder.

#include <filesystem>
#include <string>

class SimData {
public:
    // Empty when the data was made.
    const std::string& Error() const { return mError; }
    const std::filesystem::path& Folder() const { return mPath; }
    static const SimData& Get();

private:
    SimData();
    ~SimData();
    std::filesystem::path mPath;
    std::string mError;
};
