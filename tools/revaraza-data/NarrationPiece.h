#pragma once
// The narrator's stand-in clips: every row of the announcer's six tables, spoken by the speech
// synthesizer with words that fit the events the commentary picks the row for.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NarrationData {

// The line spoken for a clip's file name (as the announcer's tables spell it); null for a name
// that is no clip.
const char* LineFor(const std::string& fileName);

// Every clip: its path under the data folder (with '/') and its WAV bytes. False, with the reason
// in 'error', when the synthesizer fails.
bool Clips(std::vector<std::pair<std::string, std::vector<uint8_t>>>& out, std::string* error = nullptr);

}  // namespace NarrationData
