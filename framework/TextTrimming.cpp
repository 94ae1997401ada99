/*
 * Trims by moving the start pointer or by shortening the text in place, without allocating.
 */
#include "framework/TextTrimming.h"

#include <cstring>

const char* TrimLeadingChar(const char* text, char c) {
    if (!text) return nullptr;
    while (*text != '\0' && *text == c) ++text;
    return text;
}

char* TrimLeadingChar(char* text, char c) {
    return const_cast<char*>(TrimLeadingChar(static_cast<const char*>(text), c));
}

char* TrimTrailingChar(char* text, char c) {
    if (!text) return nullptr;
    // "12  " trimmed of blanks loses two characters and becomes "12".
    for (size_t n = std::strlen(text); n > 0 && text[n - 1] == c; --n) text[n - 1] = '\0';
    return text;
}
