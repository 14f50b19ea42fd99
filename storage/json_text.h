// JSON text appended straight to a line being built: the same bytes
// nlohmann's compact dump() writes for the same values, without building an
// object tree first.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace tg {

// A string in quotes: quote, backslash and control characters escaped as
// dump() escapes them (\b \t \n \f \r, others \u00xx); other bytes,
// UTF-8 included, as they are.
void AppendJsonString(std::string& out, std::string_view text);

void AppendJsonInteger(std::string& out, std::int64_t value);
void AppendJsonUnsigned(std::string& out, std::uint64_t value);

// The shortest text that reads back as the same double, in dump()'s form
// ("2.0", "0.001", "1e-05", "1.5e+20"); "null" for a value that is not finite.
void AppendJsonDouble(std::string& out, double value);

// `"key":` after a comma unless the object has just been opened.
void AppendJsonKey(std::string& out, std::string_view key);

template <typename T>
void AppendJsonNumber(std::string& out, T value) {
    if constexpr (std::floating_point<T>) AppendJsonDouble(out, static_cast<double>(value));
    else AppendJsonInteger(out, static_cast<std::int64_t>(value));
}

}  // namespace tg
