// The high-score table on disk: the two readers, the insertion, the writer.
#include "storage/high_scores.h"

#include "storage/cp1251_codec.h"
#include "storage/file_read.h"

namespace tg {
namespace {

// A table of ours is under 2.4 KB; a file with so much padding that its
// table lies beyond this is read as short.
constexpr std::size_t MaxTableBytes = 1024 * 1024;

TableCheck ReadTable(HighScoreTable& table, const std::filesystem::path& folder) {
    const FileBytes file = ReadFileHead(folder / high_scores::FileName, MaxTableBytes);
    switch (file.State) {
        case FileBytes::Status::Missing: table = {}; return TableCheck::Missing;
        case FileBytes::Status::Unreadable: table = {}; return TableCheck::Damaged;
        case FileBytes::Status::Read: break;
    }
    return DecodeHighScores(file.Bytes, table);
}

}  // namespace

FileWriteResult WriteHighScores(const HighScoreTable& table, RandomSource& rng,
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

TableCheck ReadHighScoresForRecords(HighScoreTable& table, GameHost& host, const std::filesystem::path& folder) {
    const TableCheck check = ReadTable(table, folder);
    if (check == TableCheck::Damaged) host.ShowMessage(BoxKind::Error, high_scores::ReadFailedMessage);
    return check;
}

GameEndTable EnterScoreAtGameEnd(HighScoreTable& table, std::int32_t score, std::string_view cityName,
                                 RandomSource& rng, GameHost& host, const std::filesystem::path& folder) {
    GameEndTable result;
    result.Read = ReadHighScoresForRecords(table, host, folder);
    if (result.Read == TableCheck::Damaged) table = {};
    result.Row = InsertScore(table, score, cityName);
    if (result.Row) result.Write = WriteHighScores(table, rng, folder);
    return result;
}

}  // namespace tg
