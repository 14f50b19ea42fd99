/*
 * Supplies the game's random draws and the clocks that seed them. Reseed replaces the generator's
 * state with a clock reading, and each draw then moves that state on by a fixed increment.
 */
#include "sim/random.h"

#include <chrono>
#include <memory>

namespace tg {

std::uint32_t SystemTimeOfDayMs() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(now.count() % (24LL * 60 * 60 * 1000));
}

std::uint64_t Generator::Next() {
    std::uint64_t z = (state_ += Increment);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A range of 0 or less returns without moving the state, so such calls must not be counted for
// Rewound.
std::int32_t Generator::Random(std::int32_t n) {
    if (n <= 0) return 0;
    // The high 32 bits scaled to 0..n-1 without a division.
    const std::uint64_t high = Next() >> 32;
    // For n = 6, a high half of 2^31 gives 3.
    return static_cast<std::int32_t>((high * static_cast<std::uint64_t>(n)) >> 32);
}

Clock SteppingClock(std::uint32_t startMs, std::uint32_t stepMs) {
    constexpr std::uint32_t Day = 24u * 60 * 60 * 1000;
    // Shared, so copies of the returned clock advance one common time.
    auto now = std::make_shared<std::uint64_t>(startMs % Day);
    return [now, stepMs] {
        const auto reading = static_cast<std::uint32_t>(*now);
        *now = (*now + stepMs) % Day;
        return reading;
    };
}

}  // namespace tg
