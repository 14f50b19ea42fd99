// The high-score table on disk: the two readers, the insertion, the writer.
#include "storage/high_scores.h"

#include "storage/cp1251_codec.h"
#include "storage/file_read.h"

namespace tg {
namespace {

// A table of ours is under 2.4 KB; a file with so much padding that its
// table lies beyond this is read as short.
constexpr std::size_t MaxTableBytes = 1024 * 1024;

// Missing and unreadable files give an empty table.
FileOutcome ReadTable(HighScoreTable& table, const std::filesystem::path& folder) {
    const FileBytes file = ReadFileHead(folder / high_scores::FileName, MaxTableBytes);
    if (!file.Outcome) {
        table = {};
        return file.Outcome;
    }
    FileOutcome read = DecodeHighScores(file.Bytes, table);
    read.Path = file.Outcome.Path;
    return read;
}

std::string TablePrefix(const char* verb) {
    return std::string("Не удалось ") + verb + " файл лучшей семёрки " + std::string(high_scores::FileName) + ": ";
}

FileOutcome ReadAndReport(HighScoreTable& table, GameHost& host, const std::filesystem::path& folder,
                          bool atGameEnd) {
    FileOutcome read = ReadTable(table, folder);
    if (read.State == FileOutcome::Status::Damaged) read.Message = high_scores::ReadFailedMessage;
    if (read.Unreadable())
        read.Message = atGameEnd ? UnreadableTableAtGameEndMessage(read) : UnreadableTableMessage(read);
    if (!read.Message.empty()) host.ShowMessage(BoxKind::Error, read.Message);
    return read;
}

}  // namespace

FileOutcome WriteHighScores(const HighScoreTable& table, RandomSource& rng,
                            const std::filesystem::path& folder) {
    rng.Reseed();
    return WriteFileAtomically(folder / high_scores::FileName, EncodeHighScores(table, rng));
}

std::optional<std::size_t> InsertScore(HighScoreTable& table, std::int32_t score, std::string_view cityName) {
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (table[row].Score >= score) continue;
        for (std::size_t below = table.size() - 1; below > row; --below) table[below] = std::move(table[below - 1]);
        table[row] = {FirstCharacters(cityName, high_scores::TextChars),
                      std::string(high_scores::PlaceholderMail), score};
        return row;
    }
    return std::nullopt;
}

std::string UnreadableTableMessage(const FileOutcome& problem) {
    return TablePrefix("прочитать") + FileProblemReason(problem) + ".";
}

std::string UnreadableTableAtGameEndMessage(const FileOutcome& problem) {
    return UnreadableTableMessage(problem) + " Результат этой игры в таблицу не внесён, файл оставлен как был.";
}

std::string TableWriteFailedMessage(const FileOutcome& write) {
    return TablePrefix("записать") + SystemErrorReason(write.Error.value()) +
           ". Результат этой игры в таблицу не внесён.";
}

FileOutcome ReadHighScoresForRecords(HighScoreTable& table, GameHost& host, const std::filesystem::path& folder) {
    return ReadAndReport(table, host, folder, false);
}

GameEndTable EnterScoreAtGameEnd(HighScoreTable& table, std::int32_t score, std::string_view cityName,
                                 RandomSource& rng, GameHost& host, const std::filesystem::path& folder) {
    GameEndTable result;
    result.Read = ReadAndReport(table, host, folder, true);
    if (result.Read.Unreadable()) return result;
    if (result.Read.State == FileOutcome::Status::Damaged) table = {};
    result.Row = InsertScore(table, score, cityName);
    if (result.Row) {
        result.Write = WriteHighScores(table, rng, folder);
        if (!*result.Write) host.ShowMessage(BoxKind::Error, TableWriteFailedMessage(*result.Write));
    }
    return result;
}

}  // namespace tg
