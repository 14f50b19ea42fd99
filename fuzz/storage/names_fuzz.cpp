// The two readers of names that come from outside: the city-name rule (the
// name field, --name) and the temporary-file pattern (names found in the
// game's folder). Neither may crash, and what they accept must hold up.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/atomic_file.h"
#include "storage/city_name.h"
#include "storage/cp1251_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!CityNameProblem(text)) {
        // An accepted name survives the code page and has no line break.
        const auto bytes = EncodeCp1251Exact(text);
        if (!bytes || DecodeCp1251(*bytes) != text) std::abort();
        if (text.find_first_of("\r\n") != std::string_view::npos) std::abort();
    }
    if (const auto owner = TemporaryFileOwner(text)) {
        // The name is exactly what the writer would have made of its own parts.
        const std::size_t marker = text.rfind(".tmp" + std::to_string(*owner) + "-");
        if (*owner <= 0 || marker == 0 || marker == std::string_view::npos) std::abort();
    }
    return 0;
}
