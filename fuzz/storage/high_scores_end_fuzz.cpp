// The end-of-game high-score path on arbitrary bytes: read, clear when
// damaged, enter a score, write. A table whose products fit in 32 bits must
// read back intact with the same scores.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "storage/high_scores.h"

namespace {

bool ProductsFit(const tg::HighScoreTable& table) {
    constexpr std::int64_t Limit = std::numeric_limits<std::int32_t>::max() / 130;  // K + factor < 130
    std::int64_t sum = 0;
    for (const auto& row : table) {
        if (row.Score > Limit || row.Score < -Limit) return false;
        sum += row.Score;
    }
    return sum <= Limit && sum >= -Limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    HighScoreTable table;
    if (!DecodeHighScores(file, table)) table = {};
    InsertScore(table, 4321, "Иван-град");

    Generator rng(SystemTimeOfDayMs, size);
    HighScoreTable reread;
    const Outcome check = DecodeHighScores(EncodeHighScores(table, rng), reread);
    if (!ProductsFit(table)) return 0;
    if (!check) std::abort();
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (reread[r].Score != table[r].Score) std::abort();
    }
    return 0;
}
