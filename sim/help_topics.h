// Numbers of the help topics the game shows.
#pragma once

#include <cstdint>

namespace tg::help {

// Topic numbers start at 1 because ShowEventMessage takes 0 as no topic.
inline constexpr std::uint8_t Epidemic = 1;
inline constexpr std::uint8_t NoFood = 2;
inline constexpr std::uint8_t TerroristAttack = 3;
inline constexpr std::uint8_t PrisonEscape = 4;
inline constexpr std::uint8_t Enterprise = 5;
inline constexpr std::uint8_t OlympicGold = 6;
inline constexpr std::uint8_t NobelPrize = 7;
inline constexpr std::uint8_t TopCorruption = 8;
inline constexpr std::uint8_t CrimeAtCap = 9;
inline constexpr std::uint8_t TinyPopulation = 10;
// The general hints must stay one unbroken run, 11 to 16, since CountNumberDHelp reaches them by
// adding an offset to the first; 17 already belongs to another topic.
inline constexpr std::uint8_t FirstGeneralHint = 11;
inline constexpr std::uint8_t GeneralHintCount = 6;
inline constexpr std::uint8_t CityEmpty = 17;
inline constexpr std::uint8_t InDebt = 18;

}  // namespace tg::help
