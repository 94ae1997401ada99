#pragma once
// Speaks stand-in lines with the speech synthesizer: one voice, the same samples for the same text
// on every run.

#include <cstdint>
#include <string>
#include <vector>

namespace Speech {

// The synthesizer's own sample rate, which the other generated sounds share.
constexpr int RATE = 22050;

// Mono 16-bit samples of the text spoken at RATE, with the synthesizer's leading and trailing
// silence trimmed to a few milliseconds. False, with the reason in 'error', when the synthesizer
// cannot start, speaks at another rate or says nothing.
bool Say(const std::string& text, std::vector<int16_t>& out, std::string* error = nullptr);

}  // namespace Speech
