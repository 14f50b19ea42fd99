// The records-screen high-score reader on arbitrary bytes: whatever it keeps
// must fit the screen's rows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "storage/cp1251_codec.h"
#include "storage/high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    HighScoreTable table;
    DecodeHighScores(file, table);
    for (const HighScoreRow& row : table) {
        if (FirstCharacters(row.Name, high_scores::TextChars) != row.Name) std::abort();
        if (FirstCharacters(row.Mail, high_scores::TextChars) != row.Mail) std::abort();
    }
    return 0;
}
