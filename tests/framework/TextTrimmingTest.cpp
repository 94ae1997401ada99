/*
 * Pins down the two trimming functions. Leading trim returns a pointer further into the same text
 * and writes nothing, while trailing trim shortens the buffer in place and returns its start.
 * Empty texts, texts made only of the fill character and fill between other characters are covered
 * as well.
 */
#include "framework/TextTrimming.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(TextTrimming, LeadingPointsAtFirstOtherCharacter) {
    const char text[] = "   12";
    EXPECT_EQ(TrimLeadingChar(text, ' '), text + 3);
    EXPECT_STREQ(text, "   12");  // untouched
}

TEST(TextTrimming, LeadingOnEmptyAndAllFillTexts) {
    const char empty[] = "";
    EXPECT_EQ(TrimLeadingChar(empty, ' '), empty);
    const char blanks[] = "    ";
    // With nothing but fill, the result points at the terminator, four characters in.
    EXPECT_EQ(TrimLeadingChar(blanks, ' '), blanks + 4);
    EXPECT_EQ(*TrimLeadingChar(blanks, ' '), '\0');
    EXPECT_EQ(TrimLeadingChar(static_cast<const char*>(nullptr), ' '), nullptr);
}

TEST(TextTrimming, TrailingCases) {
    struct Case {
        const char* in;
        char c;
        const char* out;
    } cases[] = {
        {"AB  ", ' ', "AB"},
        {"    ", ' ', ""},
        {"", ' ', ""},
        {"AB", ' ', "AB"},
        {" AB", ' ', " AB"},
        {"A B ", ' ', "A B"},
        {"12000", '0', "12"},
        {"000", '0', ""},
    };
    for (const Case& k : cases) {
        // Trimming writes into the text, so each literal is copied to a writable buffer first; a
        // new case must fit in 15 characters.
        char buffer[16];
        std::strcpy(buffer, k.in);
        EXPECT_EQ(TrimTrailingChar(buffer, k.c), buffer) << k.in;
        EXPECT_STREQ(buffer, k.out) << '"' << k.in << '"';
    }
}

TEST(TextTrimming, TrailingStopsAtStartWithoutReadingBeforeIt) {
    // The byte before the text is the fill character: the trim must not walk into it.
    char buffer[6] = {' ', ' ', ' ', ' ', '\0', 'X'};
    char* text = buffer + 1;
    TrimTrailingChar(text, ' ');
    EXPECT_EQ(buffer[0], ' ');
    EXPECT_EQ(text[0], '\0');
}

TEST(TextTrimming, InnerFillIsNeverTouched) {
    char text[] = "A B";
    EXPECT_EQ(TrimLeadingChar(text, ' '), text);
    TrimTrailingChar(text, ' ');
    EXPECT_STREQ(text, "A B");
    char padded[] = "  A B  ";
    // Leading trim moves start to padded + 2, and the trailing trim then works from there.
    char* start = TrimLeadingChar(padded, ' ');
    TrimTrailingChar(start, ' ');
    EXPECT_STREQ(start, "A B");
}
