#pragma once
// The game's options in the settings store and the builders of its data paths. Nothing is cached:
// every getter reads the store and every setter writes it, so one window's change is seen by the
// next reader at once. A value found missing is written with its default.

#include <cstdint>
#include <string>

class GameSettings {
public:
    GameSettings() = default;
    ~GameSettings() = default;

    // "software\\Morvane\\QVT Revaraza": the key of the options and of the install values.
    static const char* GetRegistryKey();

    // Numbers read as the C library's atoi reads them. Enumerated options outside their range
    // answer their default; volumes are clamped into 0-10. The stored text is left as it is.
    int32_t GetInterpolation() const;       // 0 none, 1 bi-linear, 2 tri-linear; default 2
    int32_t GetTextureResolution() const;   // 0 high, 1 medium, 2 low; default 1
    int32_t GetBallTrail() const;           // 0/1; default 1
    int32_t GetShadows() const;             // default 0
    int32_t GetResolution() const;          // non-zero: full-screen view and panels; default 1
    int32_t GetFXVolume() const;            // 0-10; default 5
    int32_t GetCrowdVolume() const;         // 0-10; default 5
    int32_t GetNarratorVolume() const;      // 0-10; default 5
    int32_t GetModelRes() const;            // 0 low, 1 high; default 0
    int32_t GetPinValue() const;            // non-zero: fixed match step; default 0

    // Answer whether the value was written. Enumerated options outside their range are refused
    // (nothing written); volumes are clamped into 0-10.
    bool SetInterpolation(int32_t value) const;
    bool SetTextureResolution(int32_t value) const;
    bool SetBallTrail(int32_t value) const;
    bool SetModelRes(int32_t value) const;
    bool SetFXVolume(int32_t value) const;
    bool SetCrowdVolume(int32_t value) const;
    bool SetNarratorVolume(int32_t value) const;

    // Key bindings as text. 'out' holds 260 characters; when nothing is stored it gets defaultText,
    // which is then stored. True when a stored text was found.
    bool GetPlayerOneKeys(char* out, const char* defaultText) const;
    bool GetPlayerOneExt01Keys(char* out, const char* defaultText) const;
    bool GetPlayerTwoKeys(char* out, const char* defaultText) const;
    bool GetPlayerTwoExt01Keys(char* out, const char* defaultText) const;
    bool SetPlayerOneKeys(const char* text) const;
    bool SetPlayerOneExt01Keys(const char* text) const;
    bool SetPlayerTwoKeys(const char* text) const;
    bool SetPlayerTwoExt01Keys(const char* text) const;

    // Makes the application's install folder the current directory. False without install
    // settings, when the install path is empty, the folder cannot be entered, or the installation
    // is not marked complete.
    bool ChangeToInstallDir() const;
    static bool ChangeToInstallDir(const char* instPath, bool installComplete);

    // Data paths relative to the install folder, in the data's own backslash notation (the file
    // layer maps the separators). No builder checks that the file exists.
    static std::string LowResAnimationPath(const char* name);
    static std::string AnimationPath(const char* name);
    static std::string BasePath(const char* name);
    static std::string FieldPath(const char* name);
    static std::string IntroPath(const char* name);
    static std::string MusicPath(const char* name);
    static std::string CrowdSoundPath(const char* name);
    static std::string InterfaceSoundPath(const char* name);
    static std::string NarrationPath(const char* name);
    static std::string BatTexturePath(const char* name);
    static std::string FaceTexturePath(const char* name);
    static std::string FieldTexturePath(const char* name);
    static std::string UniformTexturePath(const char* name);
    static std::string InterfacePath(const char* name);
    // The install path without its final separator, one backslash, the name. Empty without an
    // install path (or, for the first form, without the application's install settings).
    std::string DatabasePath(const char* name) const;
    static std::string DatabasePath(const char* instPath, const char* name);

};
