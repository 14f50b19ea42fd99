// The scrambled text field that the saved game and the high-score table
// share, with its bytes worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "storage/scrambled_text.h"

namespace tg {
namespace {

// Offsets O[i] = i - 1 for i = 1..18, as little-endian words.
std::string CountingOffsets() {
    std::string block;
    for (char i = 0; i < 18; ++i) block += std::string{i, 0, 0, 0};
    return block;
}

TEST(ScrambledText, EachCharacterIsShiftedByItsOffsetAndTheAddend) {
    const std::string block = CountingOffsets();
    const std::string field = ScrambleText("AB", block, 3);
    ASSERT_EQ(field.size(), 76u);
    EXPECT_EQ(field[0], 2);              // the length, as it is
    EXPECT_EQ(field[1], 'A' + 0 + 3);
    EXPECT_EQ(field[2], 'B' + 1 + 3);
    EXPECT_EQ(field[3], 0 + 2 + 3);      // filler after the text
    EXPECT_EQ(field[18], 0 + 17 + 3);
    EXPECT_EQ(field.substr(19), block.substr(0, 57));  // the echo
}

TEST(ScrambledText, SumsWrapAtOneByte) {
    const std::string field = ScrambleText("\xFF", CountingOffsets(), 2);
    EXPECT_EQ(static_cast<unsigned char>(field[1]), 1u);  // 255 + 0 + 2
}

TEST(ScrambledText, AFieldReadsBackWithTheOffsetsItEchoes) {
    const std::string block = CountingOffsets();
    std::string field = ScrambleText("\xC8\xE2\xE0\xED", block, 7);  // «Иван» in Windows-1251
    std::string readBlock(72, '\x09');  // whatever the file's own block holds
    EXPECT_EQ(UnscrambleText(field, readBlock, 7), (StoredText{4, "\xC8\xE2\xE0\xED"}));
    EXPECT_EQ(readBlock.substr(0, 57), block.substr(0, 57));
    EXPECT_EQ(readBlock.substr(57), std::string(15, '\x09'));

    field[19 + 4] = 5;  // O[2] in the echo: the second character shifts back by 4 more
    EXPECT_EQ(UnscrambleText(field, readBlock, 7).Chars, "\xC8\xDE\xE0\xED");
}

TEST(ScrambledText, ALengthOverEighteenIsKeptButOnlyEighteenCharactersAreRead) {
    std::string field = ScrambleText(std::string(18, 'x'), CountingOffsets(), 1);
    field[0] = static_cast<char>(200);
    std::string block = CountingOffsets();
    const StoredText text = UnscrambleText(field, block, 1);
    EXPECT_EQ(text.Length, 200u);
    EXPECT_EQ(text.Chars, std::string(18, 'x'));
}

TEST(ScrambledText, TheStoredFormIsWindows1251CutToEighteenCharacters) {
    EXPECT_EQ(ScrambleForm("Иван"), "\xC8\xE2\xE0\xED");
    EXPECT_EQ(ScrambleForm("Тихоград-на-Волге-и-Оке"), ScrambleForm("Тихоград-на-Волге-"));
    EXPECT_EQ(ScrambleForm("Тихоград-на-Волге-").size(), 18u);
}

}  // namespace
}  // namespace tg
