/*
 * Appends JSON pieces to a string the caller owns, a key call before each object member's value;
 * the text already there is the only state, and its last byte decides the comma.
 */
#include "storage/json_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace tg {

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the run of bytes copied as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a UTF-8 byte would otherwise be negative, pass for a control
        // character and be escaped.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // For a, newline, b: at i = 1 this copies a and plain becomes 2; the append after the loop
        // copies b.
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                // Only bytes below 0x20 get here, so two digits do: 0x1f gives 1, then f.
                out += Hex[c >> 4];
                out += Hex[c & 0xF];
        }
    }
    out.append(text.substr(plain));
    out += '"';
}

void AppendJsonInteger(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot fail.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

void AppendJsonUnsigned(std::string& out, std::uint64_t value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

void AppendJsonDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // nlohmann's own shortest-digits routine, so the digits are the ones
    // dump() chooses, not merely as short.
    std::array<char, 64> text{};
    // No terminator is written; the length comes from end.
    const char* end = nlohmann::detail::to_chars(text.data(), text.data() + text.size(), value);
    out.append(text.data(), static_cast<std::size_t>(end - text.data()));
}

void AppendJsonKey(std::string& out, std::string_view key) {
    // An empty string gets the comma too, and is tested first because back() needs a character.
    if (out.empty() || (out.back() != '{' && out.back() != '[')) out += ',';
    AppendJsonString(out, key);
    out += ':';
}

}  // namespace tg
