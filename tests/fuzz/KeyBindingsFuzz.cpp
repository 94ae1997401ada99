// libFuzzer target: any bytes as the two stored texts of a player's key bindings (the first byte
// picks the player, a line break ends the first text). Every slot must come out a binding, and the
// texts written from them must read back to the same bindings. Seeds: both players' defaults.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/field/PlayerControls.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::SeedFolder().empty()) return 0;
    for (int player = 0; player < 2; ++player)
        fuzz::WriteSeed("player" + std::to_string(player),
                        std::string(1, char(player)) + PlayerControls::DefaultKeys(player) + "\n" +
                            PlayerControls::DefaultExt01Keys(player));
    fuzz::WriteSeed("odd-numbers", std::string(1, '\0') + "0 -1 4294967296 65539 131107 x 0x10 +5 00031\n131072");
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int player = data[0] & 1;
    // The settings store hands the texts over as C strings of at most 259 characters.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));
    const size_t cut = text.find('\n');
    std::string keys = text.substr(0, cut), ext01 = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    keys.resize(std::min<size_t>(keys.size(), 259));
    ext01.resize(std::min<size_t>(ext01.size(), 259));

    uint32_t bindings[PlayerControls::SLOT_COUNT];
    PlayerControls::DefaultBindings(player, bindings);
    PlayerControls::ParseKeys(player, keys.c_str(), ext01.c_str(), bindings);
    for (uint32_t code : bindings)
        if (!PlayerControls::IsValidBinding(code)) __builtin_trap();
    uint32_t again[PlayerControls::SLOT_COUNT] = {};
    PlayerControls::ParseKeys(player, PlayerControls::FormatKeys(bindings).c_str(),
                              PlayerControls::FormatExt01Keys(bindings).c_str(), again);
    for (int i = 0; i < PlayerControls::SLOT_COUNT; ++i)
        if (again[i] != bindings[i]) __builtin_trap();
    return 0;
}
