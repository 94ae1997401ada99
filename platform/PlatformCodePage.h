#pragma once
// The game's text is single-byte Windows code page 1252; these give its characters as Unicode,
// for fonts and for text written out for other programs.

#include <cstdint>
#include <string>

// The Unicode code point of one byte of code page 1252 (undefined bytes map to the same value).
uint32_t Cp1252ToUnicode(unsigned char c);
// The text in UTF-8.
std::string Cp1252ToUtf8(const std::string& text);
