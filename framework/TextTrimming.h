#pragma once
// Cutting a repeated fill character (usually the blank) from either end of a NUL-terminated text,
// for names and numbers printed into fixed-width fields.

// The first character of text that is not c: the terminating NUL when every character is c, text
// itself when it is empty. The text is not changed. Null stays null.
const char* TrimLeadingChar(const char* text, char c);
char* TrimLeadingChar(char* text, char c);

// Overwrites every c at the end of text with NUL, from the last character backwards, until another
// character is met. Answers text.
char* TrimTrailingChar(char* text, char c);
