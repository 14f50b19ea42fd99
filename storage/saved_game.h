// Saved games (".tgr"): the whole city state twice, each copy encoded with a
// per-file key and its own per-field offsets, with random padding around them.
// A file whose copies disagree is reported as damaged.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "sim/city_state.h"
#include "sim/game_host.h"
#include "sim/policy_inputs.h"
#include "sim/random.h"
#include "storage/atomic_file.h"
#include "storage/file_read.h"

namespace tg {

inline constexpr std::string_view DamagedSaveMessage =
    "Файл сохранения игры повреждён, либо не является файлом данной игры. Возможно, файл "
    "пытались взломать. Тогда всем юным хакерам - привет! :о)";

// The name a save is written under: unchanged when it ends in ".tgr" (lower
// case), otherwise with ".tgr" appended.
std::string SavedGameFileName(std::string_view name);

// The bytes of a save of `city` as it stands, using the generator's draws as
// they come (no reseed, SaveCount untouched).
std::string EncodeSavedGame(const TSity& city, RandomSource& rng);

// What a save draws, in the order it draws it (the same whatever the city):
// the padding before the first copy (its count word and words), the key, the
// scramble offsets, the padding between the copies.
struct SaveDraws {
    std::string LeadPadding;
    std::int32_t Key = 0;
    std::string Offsets;
    std::string MiddlePadding;
};
SaveDraws DrawForSave(RandomSource& rng);

// Reads a save held in memory: Done when the two copies agree, otherwise
// Damaged. The city takes everything decoded from the first copy as soon as
// that copy has been read whole, even when the second copy then disagrees;
// a file too short for its first copy leaves the city untouched. Bytes after
// the second copy are never looked at.
Outcome DecodeSavedGame(std::string_view file, const EnterpriseNameList& names, TSity& city);

// The save command's work without a journal: applies the name rule,
// reseeds, and replaces the file whole or not at all. A relative name lies
// in `folder`. The save is counted only when its file was written (the file
// carries the new count); the draws are made either way. The game saves
// through save_with_journal.h.
Outcome SaveGame(TSity& city, RandomSource& rng, const std::filesystem::path& folder,
                     std::string_view fileName);

// The January save to "AutoSave.tgr" in `folder`.
Outcome AutoSaveGame(TSity& city, RandomSource& rng, const std::filesystem::path& folder);

// A save's work before the file: counts the save, reseeds and encodes. A
// replay of a game does exactly this where the game saved, so that its
// draws and its state go on the same.
std::string BuildSave(TSity& city, RandomSource& rng);
// The same without the file: the count and the draws alone.
void BuildSaveDraws(TSity& city, RandomSource& rng);

// The state as a save of `city` would hold it and a load would give it back
// (reals rounded as the file stores them, the load path's names).
TSity StateAsSaved(const TSity& city);

// The box text for a save that cannot be read, e.g.
// "Не удалось открыть файл сохранения «X»: нет такого файла."
std::string UnreadableSaveMessage(std::string_view fileName, const Outcome& problem);

// Loads `fileName` (used as given, relative to `folder`) into the city. A
// file that is missing, is not a regular file or cannot be read gets the
// unreadable-save message; a file read whole that is short or fails its
// checks gets the damage message; either way as an error box, whose text
// the outcome keeps as its Message. A file that could not be read at all is
// not called damaged: the player is told why it could not be read instead.
// The caller fills `names` with the names of the load path.
Outcome LoadGame(TSity& city, const EnterpriseNameList& names, GameHost& host,
                     const std::filesystem::path& folder, std::string_view fileName);

// The tax fields' upper limit while a save is taken in: far above any rate
// a game reaches, so the loaded rates go into the fields unclamped. A load
// that fails leaves the fields with it until the next game sets them again.
inline constexpr std::int32_t LoadTaxLimit = 10000;

// A save taken into play, as the main menu's "Загрузить" and the
// simulator's --load both do it: fills the names as a load wants them,
// loads the file, raises the tax fields' limit and, when the file loaded,
// shows its rates and newest funding in the fields.
Outcome LoadGameIntoPlay(TSity& city, EnterpriseNameList& names, PolicyFields& fields, GameHost& host,
                             const std::filesystem::path& folder, std::string_view fileName);

// The fields after a load that succeeded: the load's tax limit, then the
// loaded rates and newest funding.
void ShowLoadedPolicy(PolicyFields& fields, const TSity& city);

}  // namespace tg
