// The fixed texts of "Option.txt".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "storage/game_options.h"

namespace tg::options_file {

inline constexpr std::string_view FileName = "Option.txt";
inline constexpr std::string_view ProductName = "Тихоград";
inline constexpr std::string_view FirstLine = "Файл настроек для игры \"Тихоград\".";

// Lines 3..12 of the banner, between its two rows of asterisks; an empty
// entry is an empty frame line.
inline constexpr std::array<std::string_view, 10> BannerText = {
    "",
    "  Тихоград 1.1 - игра об управлении городом.",
    "  Авторы игры: Norvath group.",
    "",
    "  Этот файл пишет окно настроек игры. Его можно править и вручную:",
    "  под каждой строкой с двоеточием стоит её значение (yes или no,",
    "  число для KolMusic: и SpeedAutoStep:).",
    "",
    "  Все права на игру принадлежат её авторам.",
    "",
};

inline constexpr std::string_view Yes = "yes";
inline constexpr std::string_view No = "no";

// A key line and the option its value line sets.
struct Key {
    std::string_view Text;
    std::uint8_t GameOptions::*Option;
    bool IsNumber;  // decimal, lowest 8 bits kept; otherwise a yes/no flag
};

// The order the reader tries the keys in; a value line that reads like a
// later key of this list is taken as that key.
inline constexpr std::array<Key, 7> ReadOrder = {{
    {"Music:", &GameOptions::MusicOn, false},
    {"Graphic:", &GameOptions::GraphicsOn, false},
    {"AutoSave:", &GameOptions::AutoSaveOn, false},
    {"SoundCart:", &GameOptions::SoundCard, false},
    {"DinamikHelp:", &GameOptions::DynamicHelpOn, false},
    {"KolMusic:", &GameOptions::MusicCount, true},
    {"SpeedAutoStep:", &GameOptions::AutoStepSpeed, true},
}};

// The file lists them in the same order.
inline constexpr const std::array<Key, 7>& WriteOrder = ReadOrder;

// Longest piece of a bad value line quoted in the error message.
inline constexpr std::size_t QuotedValueChars = 40;

}  // namespace tg::options_file
