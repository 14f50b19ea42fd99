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

FileWriteResult SaveGame(TSity& city, RandomSource& rng, const std::filesystem::path& folder,
                         std::string_view fileName) {
    city.Chronicle.SaveCount = Add32(city.Chronicle.SaveCount, 1);
    const std::filesystem::path path = folder / SavedGameFileName(fileName);
    rng.Reseed();
    return WriteFileAtomically(path, EncodeSavedGame(city, rng));
}

FileWriteResult AutoSaveGame(TSity& city, RandomSource& rng, const std::filesystem::path& folder) {
    return SaveGame(city, rng, folder, saved_game::AutoSaveName);
}

bool LoadGame(TSity& city, bool& gameLoaded, const EnterpriseNameList& names, GameHost& host,
              const std::filesystem::path& folder, std::string_view fileName) {
    const FileBytes file = ReadFileHead(folder / std::filesystem::path(fileName), MaxSaveBytes);
    const bool intact = file.State == FileBytes::Status::Read && DecodeSavedGame(file.Bytes, names, city);
    if (!intact) {
        host.ShowMessage(BoxKind::Error, DamagedSaveMessage);
        gameLoaded = false;
    }
    return intact;
}

}  // namespace tg
