// Saving and loading games on disk.
#include "storage/saved_game.h"

#include "sim/numeric.h"
#include "storage/file_read.h"
#include "storage/saved_game_format.h"

namespace tg {
namespace {

// More than any save can use (the padding counts are read from a byte, and
// at most four enterprises are allowed); the rest of a longer file is never
// read.
constexpr std::size_t MaxSaveBytes = 8192;

}  // namespace

std::string SavedGameFileName(std::string_view name) {
    std::string result(name);
    if (!result.ends_with(saved_game::Extension)) result += saved_game::Extension;
    return result;
}

std::string BuildSave(TSity& city, RandomSource& rng) {
    city.Chronicle.SaveCount = Add32(city.Chronicle.SaveCount, 1);
    rng.Reseed();
    return EncodeSavedGame(city, rng);
}

void BuildSaveDraws(TSity& city, RandomSource& rng) {
    city.Chronicle.SaveCount = Add32(city.Chronicle.SaveCount, 1);
    rng.Reseed();
    DrawForSave(rng);
}

Outcome SaveGame(TSity& city, RandomSource& rng, const std::filesystem::path& folder,
                     std::string_view fileName) {
    const std::filesystem::path path = folder / SavedGameFileName(fileName);
    TSity saved = city;
    Outcome written = WriteFileAtomically(path, BuildSave(saved, rng));
    // A save that did not happen costs the player nothing.
    if (written) city.Chronicle.SaveCount = saved.Chronicle.SaveCount;
    return written;
}

TSity StateAsSaved(const TSity& city) {
    // The key and padding a save draws do not change what it decodes to.
    Generator fixed([] { return 0u; }, 0);
    EnterpriseNameList names;
    FillEnterpriseNames(names, NameFill::BeforeLoad);
    TSity loaded;
    DecodeSavedGame(EncodeSavedGame(city, fixed), names, loaded);
    return loaded;
}

Outcome AutoSaveGame(TSity& city, RandomSource& rng, const std::filesystem::path& folder) {
    return SaveGame(city, rng, folder, saved_game::AutoSaveName);
}

std::string UnreadableSaveMessage(std::string_view fileName, const Outcome& problem) {
    const char* verb = problem.Kind == Fault::ReadFailed ? "прочитать" : "открыть";
    return std::string("Не удалось ") + verb + " файл сохранения «" + std::string(fileName) +
           "»: " + FileProblemReason(problem) + ".";
}

Outcome LoadGame(TSity& city, const EnterpriseNameList& names, GameHost& host,
                     const std::filesystem::path& folder, std::string_view fileName) {
    FileBytes file = ReadFileHead(folder / std::filesystem::path(fileName), MaxSaveBytes);
    Outcome& result = file.Outcome;
    if (!result) {
        result.Text = UnreadableSaveMessage(fileName, result);
    } else if (!DecodeSavedGame(file.Bytes, names, city)) {
        result.Kind = Fault::Damaged;
        result.Text = DamagedSaveMessage;
    } else {
        return result;
    }
    host.ShowMessage(BoxKind::Error, result.Text);
    return result;
}

Outcome LoadGameIntoPlay(TSity& city, EnterpriseNameList& names, PolicyFields& fields, GameHost& host,
                             const std::filesystem::path& folder, std::string_view fileName) {
    FillEnterpriseNames(names, NameFill::BeforeLoad);
    Outcome result = LoadGame(city, names, host, folder, fileName);
    if (result) ShowLoadedPolicy(fields, city);
    else
        for (int i = 0; i < TaxFieldCount; ++i) fields.Tax(i).SetMaxValue(LoadTaxLimit);
    return result;
}

void ShowLoadedPolicy(PolicyFields& fields, const TSity& city) {
    for (int i = 0; i < TaxFieldCount; ++i) fields.Tax(i).SetMaxValue(LoadTaxLimit);
    ShowPolicyInFields(fields, city, LoadTaxLimit);
}

}  // namespace tg
