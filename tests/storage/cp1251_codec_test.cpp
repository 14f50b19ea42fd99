/*
 * Checks the conversion between UTF-8 and Windows-1251 in both directions, and the cutting of
 * UTF-8 text by characters. Decoding is compared with iconv for each of the 256 byte values, and
 * encoding is then checked by a round trip through that same decoder. A table covers what has no
 * byte in the code page, where the several encoding functions have to agree with one another.
 */
#include "storage/cp1251_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace tg {
namespace {

// glibc's own converter is the reference for the code page.
std::string SystemDecode(unsigned char byte) {
    // iconv_open takes the target encoding first and the source second.
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "no converter";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    // iconv advances the pointers and lowers the counts, so the output length is what outLeft
    // lost: a Cyrillic letter takes it from 8 to 6, giving 2 bytes. Building the string by length
    // also keeps the result for byte 0, a single NUL.
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return "undefined";
    return std::string(out, sizeof out - outLeft);
}

TEST(StorageCp1251, EveryByteDecodesAsTheSystemConverterDoes) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string ours = DecodeCp1251(std::string(1, static_cast<char>(byte)));
        // 0x98 is the one byte Windows-1251 leaves unassigned, so iconv refuses it and there is no
        // reference character to compare with.
        if (byte == 0x98) {
            EXPECT_EQ(SystemDecode(byte), "undefined");
            EXPECT_EQ(ours, "\xEF\xBF\xBD") << "0x98 decodes to U+FFFD";
        } else {
            EXPECT_EQ(ours, SystemDecode(byte)) << "byte " << b;
        }
    }
}

TEST(StorageCp1251, EveryCharacterOfTheCodePageEncodesBackToItsByte) {
    for (int b = 0; b < 256; ++b) {
        // Its decoded form, U+FFFD, has no byte to return to, so it cannot make the round trip.
        if (b == 0x98) continue;
        const std::string one(1, static_cast<char>(b));
        const Cp1251Bytes back = EncodeCp1251(DecodeCp1251(one));
        EXPECT_EQ(back.Bytes, one) << "byte " << b;
        EXPECT_EQ(back.Unmapped, 0u);
    }
}

TEST(StorageCp1251, CharactersOutsideTheCodePageAreReportedAndReplaced) {
    struct Case {
        std::string Text;
        std::string Bytes;
        std::size_t Unmapped;
    };
    // A well-formed character outside the page costs one '?', whatever its length, while malformed
    // input costs one per byte: the four-byte emoji gives 1, the three-byte surrogate gives 3.
    // Literals are split after some escapes because \xFF followed by b would be read as one longer
    // hex number.
    const Case cases[] = {
        {"Город", "\xC3\xEE\xF0\xEE\xE4", 0},
        {"Ёлки №5 «ёж»", "\xA8\xEB\xEA\xE8 \xB9" "5 \xAB\xB8\xE6\xBB", 0},
        {"日本", "??", 2},
        {"Град\xEF\xBF\xBD", "\xC3\xF0\xE0\xE4?", 1},            // U+FFFD has no byte
        {"a\xFF" "b\xC3", "a?b?", 2},                              // broken UTF-8
        {"\xED\xA0\x80", "???", 3},                                // a surrogate is not a character
        {"\xF0\x9F\x98\x80x", "?x", 1},                            // beyond the BMP
    };
    for (const Case& c : cases) {
        const Cp1251Bytes encoded = EncodeCp1251(c.Text);
        EXPECT_EQ(encoded.Bytes, c.Bytes) << c.Text;
        EXPECT_EQ(encoded.Unmapped, c.Unmapped) << c.Text;
        EXPECT_EQ(CanEncodeCp1251(c.Text), c.Unmapped == 0) << c.Text;
        EXPECT_EQ(EncodeCp1251Exact(c.Text).has_value(), c.Unmapped == 0) << c.Text;
    }
}

TEST(StorageCp1251, FirstCharactersCountsCharactersNotBytes) {
    EXPECT_EQ(FirstCharacters("Иван-град", 4), "Иван");
    EXPECT_EQ(FirstCharacters("Иван-град", 40), "Иван-град");
    EXPECT_EQ(FirstCharacters("ab", 0), "");
    // A broken byte counts as one character and is kept as it is, so the limit of 1 is used up
    // before Ж.
    EXPECT_EQ(FirstCharacters("\xFFЖ", 1), "\xFF");
}

}  // namespace
}  // namespace tg
