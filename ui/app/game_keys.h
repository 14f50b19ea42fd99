// The game window's keys, known by the letter a Latin layout gives them or,
// under any other layout (Cyrillic, say), by where they sit on the keyboard,
// so N, O, S and L work whatever layout the player has switched to.
#pragma once

#include <Qt>
#include <QtGlobal>

#include "ui/chronicle/chronicle_window.h"

namespace tg::ui {

enum class GameKey { None, Escape, NextMonth, Options, Save, Chronicle };
inline constexpr std::size_t GameKeyCount = 6;

inline GameKey GameKeyOf(int key, quint32 scanCode) {
    if (key == Qt::Key_Escape) return GameKey::Escape;
    if (IsChronicleKey(key, scanCode)) return GameKey::Chronicle;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (key == Qt::Key_N) return GameKey::NextMonth;
        if (key == Qt::Key_O) return GameKey::Options;
        if (key == Qt::Key_S) return GameKey::Save;
        return GameKey::None;
    }
    // X11 and Wayland report the evdev code + 8 of the physical key.
    switch (scanCode) {
    case 9: return GameKey::Escape;
    case 57: return GameKey::NextMonth;
    case 32: return GameKey::Options;
    case 39: return GameKey::Save;
    default: return GameKey::None;
    }
}

}  // namespace tg::ui
