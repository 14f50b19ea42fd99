// Windows-1251, the code page of every file the game reads or writes.
// Inside the program text is UTF-8; this is the one place where file bytes
// become text and text becomes file bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tg {

// The Windows-1251 byte of a character, or nothing when the code page cannot
// hold it.
std::optional<unsigned char> Cp1251ByteOf(char32_t ch);

// The character of a byte. 0x98 has none in the code page: it decodes to
// U+FFFD, so a hostile file never makes decoding fail.
char32_t Cp1251CharOf(unsigned char byte);

// File bytes to UTF-8 text. Never fails.
std::string DecodeCp1251(std::string_view bytes);

// UTF-8 text to file bytes. Each character the code page cannot hold, and each
// byte that is not valid UTF-8, becomes '?' and is counted in Unmapped.
struct Cp1251Bytes {
    std::string Bytes;
    std::size_t Unmapped = 0;
};
Cp1251Bytes EncodeCp1251(std::string_view utf8);

// The strict form: nothing when any character cannot be held.
std::optional<std::string> EncodeCp1251Exact(std::string_view utf8);

// True when every character of the text fits the code page (the name field
// refuses the others as they are typed).
bool CanEncodeCp1251(std::string_view utf8);

// The first `count` characters of UTF-8 text (a broken sequence counts as one
// character per byte, as the encoder sees it).
std::string FirstCharacters(std::string_view utf8, std::size_t count);

}  // namespace tg
