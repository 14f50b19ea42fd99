/*
 * Converts text between UTF-8 and Windows-1251. Decoding takes each byte through Cp1251CharOf and
 * AppendUtf8. Encoding steps through the text with NextUtf8, looks each character up with
 * Cp1251ByteOf, and puts a question mark for whatever has no byte, counting it in Unmapped.
 * EncodeCp1251Exact and CanEncodeCp1251 run that same conversion and judge by the count.
 */
#include "storage/cp1251_codec.h"

#include <array>
#include <cstdint>

namespace tg {
namespace {

// Fills the table's one place without a character, byte 0x98, which therefore decodes to U+FFFD.
constexpr char32_t NoCharacter = 0xFFFD;

// Bytes 0x80..0xBF; 0xC0..0xFF are А..я in Unicode order, 0x00..0x7F ASCII.
constexpr std::array<char32_t, 64> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    NoCharacter, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        // Ж, U+0416, becomes D0 96: its upper bits 0x10 join 0xC0, its lower six bits 0x16 join
        // 0x80.
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {  // everything the code page holds lies below U+10000
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

// One step through UTF-8: the character at `pos` and its length in bytes, or
// nothing (length 1) for a byte that does not start a valid sequence.
struct Utf8Step {
    std::optional<char32_t> Char;
    std::size_t Length = 1;
};

// Needs pos below text.size(). A failed step has length 1, so reading resumes at the very next
// byte: in E2 82 41 the first two bytes fail one by one and the A is still read.
Utf8Step NextUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t ch = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) { length = 2; ch = lead & 0x1F; least = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; ch = lead & 0x0F; least = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; ch = lead & 0x07; least = 0x10000; }
    else return {};
    if (text.size() - pos < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return {};
        ch = (ch << 6) | (next & 0x3F);
    }
    // Refuses a character written in more bytes than it needs (C0 80 would give 0, below the least
    // 0x80), surrogates, and values beyond Unicode's end.
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return {};
    return {ch, length};
}

}  // namespace

std::optional<unsigned char> Cp1251ByteOf(char32_t ch) {
    if (ch < 0x80) return static_cast<unsigned char>(ch);
    if (ch >= 0x0410 && ch <= 0x044F) return static_cast<unsigned char>(0xC0 + (ch - 0x0410));
    // Without this the search below would find the table's filler and turn U+FFFD into byte 0x98.
    if (ch == NoCharacter) return std::nullopt;
    for (std::size_t i = 0; i < UpperHalf.size(); ++i) {
        if (UpperHalf[i] == ch) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

char32_t Cp1251CharOf(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return UpperHalf[byte - 0x80];
}

std::string DecodeCp1251(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) AppendUtf8(out, Cp1251CharOf(static_cast<unsigned char>(b)));
    return out;
}

Cp1251Bytes EncodeCp1251(std::string_view utf8) {
    Cp1251Bytes result;
    // Each step adds one byte and uses up at least one, so the result never outgrows this.
    result.Bytes.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = NextUtf8(utf8, pos);
        pos += step.Length;
        const auto byte = step.Char ? Cp1251ByteOf(*step.Char) : std::nullopt;
        if (byte) {
            result.Bytes.push_back(static_cast<char>(*byte));
        } else {
            result.Bytes.push_back('?');
            ++result.Unmapped;
        }
    }
    return result;
}

std::optional<std::string> EncodeCp1251Exact(std::string_view utf8) {
    Cp1251Bytes encoded = EncodeCp1251(utf8);
    if (encoded.Unmapped != 0) return std::nullopt;
    return std::move(encoded.Bytes);
}

bool CanEncodeCp1251(std::string_view utf8) { return EncodeCp1251(utf8).Unmapped == 0; }

// Cuts only between steps, so a valid sequence is never split. A malformed byte counts as one
// character, and a count beyond the end returns the whole text.
std::string FirstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) pos += NextUtf8(utf8, pos).Length;
    return std::string(utf8.substr(0, pos));
}

}  // namespace tg
