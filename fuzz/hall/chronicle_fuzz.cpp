// A game's chronicle as the store keeps it, on any bytes. Whatever comes in
// is refused or read whole, every event at a month it has; what is read is
// written again to the same chronicle.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hall/pages/game_chronicle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg::hall;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto chronicle = DecodeChronicle(bytes);
    if (!chronicle) return 0;
    for (const tg::ChronicleEvent& event : chronicle->Events()) {
        if (event.MonthIndex >= chronicle->Months().size()) std::abort();
        if (event.Month < 1 || event.Month > 12) std::abort();
    }
    const auto again = DecodeChronicle(EncodeChronicle(*chronicle));
    if (!again || !(*again == *chronicle)) std::abort();
    return 0;
}
