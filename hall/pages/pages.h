// The hall's pages: Russian, server-rendered HTML and CSS that need no
// JavaScript and read well in a text browser. Every text that came with a
// submission reaches a page through EscapeHtml, and only through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hall/entry.h"
#include "hall/pages/game_chronicle.h"

namespace tg::hall {

// & < > " ' as character references; the rest as it is (UTF-8).
std::string EscapeHtml(std::string_view text);

struct TableView {
    EntryOrder Order = EntryOrder::ByScore;
    std::int64_t Page = 1;       // 1-based
    std::int64_t PageSize = 50;
    std::int64_t Total = 0;      // entries in the hall
    std::vector<RankedEntry> Rows;
};

// The table's orders as the address names them ("/?order=score"): score,
// date, luck («удача») and median («оценка без удачи»).
std::string_view OrderParameter(EntryOrder order);
std::optional<EntryOrder> OrderOfParameter(std::string_view parameter);

// "/": the table, with links to the other orders and to the pages around.
std::string TablePageHtml(const TableView& view);

// "/game/ID": the entry's figures, its chronicle as SVG and the two downloads
// (`recordPath`, `journalPath` are the addresses of the files).
std::string GamePageHtml(const RankedEntry& entry, const GameChronicle& history, std::string_view recordPath,
                         std::string_view journalPath);

// The chronicle of one game as a standalone SVG: the series and the event
// marks the chronicle window draws.
std::string ChronicleSvg(const GameChronicle& history);

// A page for a status that is not 200 (404, 400, 500...), the message in Russian.
std::string ErrorPageHtml(int status, std::string_view message);

// "/api/top?limit=N": [{"place":..,"id":..,"city":..,"score":..,...}, ...]
std::string TopJson(const std::vector<RankedEntry>& entries);

// "/style.css".
std::string_view StyleSheet();

}  // namespace tg::hall
