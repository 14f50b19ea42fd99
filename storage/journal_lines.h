// One journal line to text and back (the lines are described in
// journal_format.h). Writing appends to the text being built; reading checks
// every field, its type and range, before it is used.
#pragma once

#include <string>
#include <string_view>

#include "storage/journal_format.h"

namespace tg::journal {

void AppendLine(std::string& out, const StartLine& line);
void AppendLine(std::string& out, const MonthLine& line);
void AppendLine(std::string& out, const SaveLine& line);
void AppendLine(std::string& out, const LoadLine& line);
void AppendLine(std::string& out, const EndLine& line);

// One line of text (without its newline). False with a reason (English,
// naming the field) when it is not a journal line.
bool ParseLine(std::string_view text, Line& line, std::string& problem);

// The same through the JSON reader alone, whatever the line's form: what
// ParseLine falls back to when a month line is not in the writer's own form.
bool ParseLineAsJson(std::string_view text, Line& line, std::string& problem);

}  // namespace tg::journal
