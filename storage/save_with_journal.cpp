#include "storage/save_with_journal.h"

#include "storage/atomic_file.h"
#include "storage/saved_game.h"
#include "storage/saved_game_format.h"

namespace tg {
namespace {

// Puts the journal copy in place (when there is one), then the save.
void PutBothInPlace(PreparedFile& save, const std::optional<std::string>& copy,
                    const std::filesystem::path& savePath, SaveWithJournal& out) {
    if (copy) {
        PreparedFile journal;
        out.Copy = journal.Prepare(journal::JournalBeside(savePath), *copy);
        if (out.Copy) out.Copy = journal.PutInPlace();
    }
    out.Save = save.PutInPlace();
}

}  // namespace

SaveWithJournal SaveGameWithJournal(TSity& city, GameJournal& journal, const std::filesystem::path& folder,
                                    std::string_view fileName) {
    SaveWithJournal out;
    const std::filesystem::path path = folder / SavedGameFileName(fileName);
    TSity saved = city;
    PreparedFile save;
    out.Save = save.Prepare(path, BuildSave(saved, journal.Source()));
    if (!out.Save) return out;  // the old save and its journal stand as they were
    PutBothInPlace(save, journal.CopyForSave(saved, path), path, out);
    if (!out.Save) return out;
    city.Chronicle.SaveCount = saved.Chronicle.SaveCount;
    out.Journal = journal.Saved(saved, path);
    return out;
}

SaveWithJournal AutoSaveGameWithJournal(TSity& city, GameJournal& journal, const std::filesystem::path& folder) {
    SaveWithJournal out;
    const std::filesystem::path path = folder / std::string(saved_game::AutoSaveName);
    TSity saved = city;
    PreparedFile save;
    out.Save = save.Prepare(path, BuildSave(saved, journal.Source()));
    if (out.Save) {
        journal.MarkAutoSave(saved, true);
        PutBothInPlace(save, journal.CopyForAutoSave(), path, out);
    }
    if (!out.Save) {
        journal.MarkAutoSave(saved, false);
        return out;
    }
    city.Chronicle.SaveCount = saved.Chronicle.SaveCount;
    // The live journal holds every month before this one: it goes to the disk with the save.
    out.Journal = journal.SyncToDisk();
    return out;
}

}  // namespace tg
