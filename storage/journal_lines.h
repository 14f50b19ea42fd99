// One journal line to text and back (the lines are described in
// journal_format.h). Writing appends to the text being built; reading checks
// every field, its type and range, before it is used.
#pragma once

#include <string>
#include <string_view>

#include "storage/journal_format.h"
#include "storage/outcome.h"

namespace tg::journal {

void AppendLine(std::string& out, const StartLine& line);
void AppendLine(std::string& out, const MonthLine& line);
void AppendLine(std::string& out, const SaveLine& line);
void AppendLine(std::string& out, const LoadLine& line);
void AppendLine(std::string& out, const EndLine& line);

// One line of text (without its newline) into `line`; when it is not a
// journal line, BadLine with a reason (English, naming the field) and `line`
// in any state.
Outcome ParseLine(std::string_view text, Line& line);

// The same through the JSON reader alone, whatever the line's form: what
// ParseLine falls back to when a month line is not in the writer's own form.
Outcome ParseLineAsJson(std::string_view text, Line& line);

}  // namespace tg::journal
