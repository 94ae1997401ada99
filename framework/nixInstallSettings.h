#pragma once
// The values the installer writes, under the application's settings key: the install folder, whether
// the installation completed, the master, ambient and music volumes and the intro switch. A value
// read and found missing is written with its default, so the key shows the complete set after a run.

#include <cstdint>

class nixInstallSettings {
public:
    static constexpr int PATH_SIZE = 260;

    void SetKey(const char* path);
    const char* GetKey() const { return mKey; }
    // Reads every value. InstPath, when empty, becomes the executable's folder and is written back;
    // it always ends with '/' afterwards. True when InstPath is not empty.
    bool Load();
    // out holds PATH_SIZE characters.
    void GetInstPath(char* out) const;
    const char* GetInstPath() const { return mInstPath; }

    int32_t GetSound() const { return mSound; }
    int32_t GetAmbientLevel() const { return mAmbientLevel; }
    int32_t GetMusicLevel() const { return mMusicLevel; }
    int32_t GetInstType() const { return mInstType; }
    bool IsSkipIntro() const { return mSkipIntro != 0; }
    bool IsInstallComplete() const { return mInstallComplete != 0; }

    // Store the value and write it at once; the answer tells whether it was written.
    bool SetSound(int32_t value);
    bool SetAmbientLevel(int32_t value);
    bool SetMusicLevel(int32_t value);

private:
    char mKey[PATH_SIZE] = {};
    char mInstPath[PATH_SIZE] = {};
    int32_t mSkipIntro = 0;
    int32_t mInstType = 0;
    int32_t mSound = 10;
    int32_t mAmbientLevel = 10;
    int32_t mMusicLevel = 10;
    int32_t mInstallComplete = 0;
};
