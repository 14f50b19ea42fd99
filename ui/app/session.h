// The program's single instances: the one city, its game-wide values, the
// shared button table and the menu state. The windows all work on this one.
#pragma once

#include <filesystem>

#include "sim/city_state.h"
#include "sim/policy_inputs.h"
#include "sim/random.h"
#include "storage/game_journal.h"
#include "storage/game_options.h"
#include "storage/high_scores.h"
#include "ui/app/command_line.h"
#include "ui/buttons/painted_buttons.h"
#include "ui/dialogs/message_box.h"

namespace tg::ui {

// What the main window shows (a game in progress counts as 3 too).
enum MenuStates : std::uint8_t { MainMenu = 1, NamingScreen = 2, RecordsOrGame = 3, CreditsScreen = 4 };

struct Session {
    TSity City;
    EnterpriseNameList Names;
    GameOptions Options;
    bool GameLoaded = false;
    ButtonTable Buttons;
    std::uint8_t MenuState = MainMenu;
    bool RecordsShown = false;
    HighScoreTable Top;
    // The game's generator. The game draws through the journal's source,
    // which writes down every draw of a month step.
    Generator Rng;
    GameJournal Journal{Rng, ProgramNameAndVersion()};
    RandomSource& Draws() { return Journal.Source(); }
    // The background music picks its tracks from a generator of its own, so
    // that a month's draws never depend on when a track ended.
    Generator MusicRng;
    PolicyFields Fields{City};
    std::filesystem::path Folder = ".";  // relative file names live here
    MessageFunction Messages = ShowMessage;  // every box of the game goes through here
};

}  // namespace tg::ui
