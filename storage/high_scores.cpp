// The high-score table on disk: the two readers, the insertion, the writer.
#include "storage/high_scores.h"

#include "storage/cp1251_codec.h"
#include "storage/file_lock.h"
#include "storage/file_read.h"

namespace tg {
namespace {

// A table of ours is under 2.4 KB; a file with so much padding that its
// table lies beyond this is read as short.
constexpr std::size_t MaxTableBytes = std::size_t{1024} * 1024;

// Missing and unreadable files give an empty table.
Outcome ReadTable(HighScoreTable& table, const std::filesystem::path& path) {
    // The cap applies before decoding, so a table cut off by it reaches the decoder as a short
    // file.
    const FileBytes file = ReadFileHead(path, MaxTableBytes);
    if (!file.Outcome) {
        // The decoder, which clears the table itself, is not reached on this path, so rows left
        // from an earlier read are dropped here.
        table = {};
        return file.Outcome;
    }
    Outcome read = DecodeHighScores(file.Bytes, table);
    // The decoder sees only bytes, so the path is added here.
    read.Path = file.Outcome.Path;
    return read;
}

// The verb is an infinitive completing "Не удалось", so reading and writing share one sentence;
// the caller adds the reason and the full stop after the colon.
std::string TablePrefix(const char* verb, std::string_view table) {
    return std::string("Не удалось ") + verb + " файл лучшей семёрки " + std::string(table) + ": ";
}

std::string DamagedTablePrefix(std::string_view table) {
    return "Файл лучшей семёрки " + std::string(table);
}

// The leading space lets this follow a finished sentence, so the text before it must end with its
// own full stop.
const char* const NotEntered = " Результат этой игры в таблицу не внесён, файл оставлен как был.";

void Tell(GameHost& host, Outcome& about, std::string message) {
    // The box comes first, because the move below gives the string away.
    host.ShowMessage(BoxKind::Error, message);
    about.Text = std::move(message);
}

// The name the boxes give a copy beside the table.
std::string ShownCopy(const HighScoreFile& file, const std::filesystem::path& copy) {
    // Only what the copy's name has beyond the original's is added to the shown name: for a.top
    // shown as games/a.top, a copy a.top.x becomes games/a.top.x. A copy's name shorter than the
    // original's would make substr throw.
    return file.Shown + copy.filename().string().substr(file.Path.filename().string().size());
}

}  // namespace

HighScoreFile GameHighScoreFile(const std::filesystem::path& folder) {
    return {folder / high_scores::FileName, std::string(high_scores::FileName)};
}

Outcome WriteHighScores(const HighScoreTable& table, RandomSource& rng, const std::filesystem::path& path) {
    // Comes before the encoding, which draws its padding, key and offsets from this generator.
    rng.Reseed();
    return WriteFileAtomically(path, EncodeHighScores(table, rng));
}

std::optional<std::size_t> InsertScore(HighScoreTable& table, std::int32_t score, std::string_view cityName) {
    for (std::size_t row = 0; row < table.size(); ++row) {
        // Equal scores pass on, so an earlier result stays above a later one: with 900, 500, 500,
        // 0, a new 500 lands in row 3. Empty rows hold 0, so a score of 0 or less finds no place
        // even among them.
        if (table[row].Score >= score) continue;
        // Runs from the bottom up, so that each row is moved on before it is overwritten. For row
        // 6 the loop does not run and the last row is simply replaced.
        for (std::size_t below = table.size() - 1; below > row; --below) table[below] = std::move(table[below - 1]);
        table[row] = {FirstCharacters(cityName, high_scores::TextChars),
                      std::string(high_scores::PlaceholderMail), score};
        return row;
    }
    return std::nullopt;
}

std::string UnreadableTableMessage(const Outcome& problem, std::string_view table) {
    return TablePrefix("прочитать", table) + FileProblemReason(problem) + ".";
}

std::string UnreadableTableAtGameEndMessage(const Outcome& problem, std::string_view table) {
    return UnreadableTableMessage(problem, table) + NotEntered;
}

std::string DamagedTableMessage(std::string_view table) {
    return DamagedTablePrefix(table) +
           " повреждён: показано то, что удалось из него прочитать. В конце следующей игры он будет сохранён "
           "под другим именем, а таблица начата заново.";
}

std::string TableWriteFailedMessage(const Outcome& write, std::string_view table) {
    return TablePrefix("записать", table) + SystemErrorReason(write.Error.value()) +
           ". Результат этой игры в таблицу не внесён.";
}

std::string TableLockFailedMessage(const Outcome& lock, std::string_view table) {
    return "Не удалось заблокировать файл лучшей семёрки " + std::string(table) + " (файл блокировки " +
           std::string(table) + ".lock: " + FileProblemReason(lock) + ")." + NotEntered;
}

std::string DamagedTableKeptMessage(std::string_view table, std::string_view copy, bool restarted) {
    return DamagedTablePrefix(table) + (restarted ? " был повреждён." : " повреждён.") + " Он сохранён как " +
           std::string(copy) + (restarted ? ", а таблица начата заново." : ".");
}

std::string DamagedTableNotKeptMessage(const Outcome& copy, std::string_view table) {
    return DamagedTablePrefix(table) + " повреждён, а сохранить его копию не удалось: " +
           SystemErrorReason(copy.Error.value()) + "." + NotEntered;
}

std::string DamagedTableLeftMessage(std::string_view table) {
    return DamagedTablePrefix(table) + " повреждён. Результат этой игры места в таблице не занял, файл оставлен "
                                       "как был.";
}

Outcome ReadHighScoresForRecords(HighScoreTable& table, GameHost& host, const HighScoreFile& file) {
    Outcome read = ReadTable(table, file.Path);
    if (read.Kind == Fault::Damaged) Tell(host, read, DamagedTableMessage(file.Shown));
    // The message is complete before Tell overwrites Text, so the words come from the outcome as
    // the read left it.
    if (read.Unreadable()) Tell(host, read, UnreadableTableMessage(read, file.Shown));
    return read;
}

GameEndTable EnterScoreAtGameEnd(HighScoreTable& table, std::int32_t score, std::string_view cityName,
                                 RandomSource& rng, GameHost& host, const HighScoreFile& file) {
    GameEndTable result;
    // A local, so the lock lasts until whichever return is taken.
    FileLock lock;
    result.Lock = lock.Take(LockFileOf(file.Path), FileLock::Wait::UntilFree);
    if (!result.Lock) {
        table = {};
        Tell(host, result.Lock, TableLockFailedMessage(result.Lock, file.Shown));
        return result;
    }
    result.Read = ReadTable(table, file.Path);
    if (result.Read.Unreadable()) {
        Tell(host, result.Read, UnreadableTableAtGameEndMessage(result.Read, file.Shown));
        return result;
    }
    const bool damaged = result.Read.Kind == Fault::Damaged;
    // Rows saved from a damaged file are not carried into the new one, so the score competes with
    // seven zeros: 1 takes row 0, while 0 takes none and the damaged file stays.
    if (damaged) table = {};
    // The score goes into a copy, so a return before the move below leaves the caller's table
    // without it.
    HighScoreTable entered = table;
    const std::optional<std::size_t> row = InsertScore(entered, score, cityName);
    if (!row) {
        if (damaged) Tell(host, result.Read, DamagedTableLeftMessage(file.Shown));
        return result;
    }
    // A damaged table is replaced only once it is kept beside itself.
    if (damaged) {
        result.Kept = KeepDamagedFile(file.Path, file.Now());
        if (!*result.Kept) {
            Tell(host, *result.Kept, DamagedTableNotKeptMessage(*result.Kept, file.Shown));
            return result;
        }
    }
    table = std::move(entered);
    result.Row = row;
    result.Write = WriteHighScores(table, rng, file.Path);
    // When the write fails two boxes follow: this one names the copy without claiming a restart,
    // the next gives the error.
    if (damaged)
        Tell(host, result.Read,
             DamagedTableKeptMessage(file.Shown, ShownCopy(file, result.Kept->Path), static_cast<bool>(*result.Write)));
    if (!*result.Write) Tell(host, *result.Write, TableWriteFailedMessage(*result.Write, file.Shown));
    return result;
}

}  // namespace tg
