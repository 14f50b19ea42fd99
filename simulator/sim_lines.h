// The JSON Lines tikhograd-sim prints, the same for a run and a replay. Each
// line is built whole and written at once.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/city_state.h"
#include "storage/journal_format.h"
#include "simulator/sim_cli.h"

namespace tg::simtool {

// A month step in full: what was typed, the state after it, what it showed and drew.
void AppendFullLine(std::string& line, std::int64_t step, const journal::Inputs& inputs, const TSity& city,
                    const std::vector<std::string>& messages, const std::vector<std::uint8_t>& help,
                    const std::vector<journal::RandomEntry>& draws);

// One short line: the date, the town and the treasury, and what the score is made of.
void AppendSummaryLine(std::string& line, std::int64_t step, const TSity& city);

// {"step":0,"state":{...}}
void AppendStartLine(std::string& line, const TSity& city);

void AppendEndLine(std::string& line, std::string_view end, const std::optional<std::int32_t>& score);

// What `lines` asks to print for line 0 (the starting state) and for month
// step `step` (nothing for the end line alone).
void AppendStartLineAs(std::string& line, SimOptions::Output lines, const TSity& city);
void AppendMonthLineAs(std::string& line, SimOptions::Output lines, std::int64_t step, const journal::MonthLine& month,
                       const TSity& city, const std::vector<std::string>& messages,
                       const std::vector<std::uint8_t>& help);

// Writes the line with its newline and empties it (keeping its storage).
void Emit(std::ostream& out, std::string& line);

}  // namespace tg::simtool
