// The game's options, as the options file holds them.
#pragma once

#include <cstdint>

namespace tg {

// The eight option bytes, in their stored order.
struct GameOptions {
    std::uint8_t SoundCard = 0;
    std::uint8_t MusicOn = 0;
    std::uint8_t GraphicsOn = 0;
    std::uint8_t AutoSaveOn = 0;
    std::uint8_t MusicCount = 0;
    std::uint8_t AutoStepOn = 0;
    std::uint8_t AutoStepSpeed = 0;
    std::uint8_t DynamicHelpOn = 0;
    bool operator==(const GameOptions&) const = default;
};

// Auto-turn interval for the chosen speed: 500, 1000 or 1500 ms.
inline int AutoTurnIntervalMs(const GameOptions& o) { return 500 + 500 * o.AutoStepSpeed; }

}  // namespace tg
