// The month lines' scanner against the JSON reader, line by line of the
// input: whatever the scanner takes, the JSON reader takes too, as the very
// same line; and what reads either way is read the same by ParseLine.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "storage/journal_lines.h"
#include "storage/journal_month_scan.h"

namespace {

using namespace tg::journal;

void CheckLine(std::string_view text) {
    MonthLine scanned;
    const bool byScanner = ScanMonthLine(text, scanned);
    Line json;
    const tg::Outcome byJson = ParseLineAsJson(text, json);
    if (byScanner) {
        const auto* month = std::get_if<MonthLine>(&json);
        if (!byJson || !month || !(*month == scanned)) std::abort();
    }
    Line parsed;
    const tg::Outcome byParser = ParseLine(text, parsed);
    if (bool(byParser) != bool(byJson) || byParser.Text != byJson.Text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string_view::npos; start = end + 1)
        CheckLine(bytes.substr(start, end - start));
    CheckLine(bytes.substr(start));
    return 0;
}
