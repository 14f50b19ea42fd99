// Text files of the game: Windows-1251 lines ended by CR LF, and the framed
// banner of 79 columns that heads the options and record files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tg {

inline constexpr std::size_t BannerWidth = 79;

class TextLines {
public:
    // One line of UTF-8 text; characters the code page cannot hold become '?'.
    void Line(std::string_view utf8);
    // "*", the text padded with blanks to 77 columns, "*".
    void FramedLine(std::string_view utf8);
    // A row of asterisks with the title, set off by one blank on each side, in
    // the middle.
    void StarRow(std::string_view title = {});

    const std::string& Bytes() const { return bytes_; }

private:
    void Raw(std::string_view cp1251);
    std::string bytes_;
};

// Walks Windows-1251 text line by line. A line ends at LF; the CR of a CR LF
// is dropped, a lone CR stays in the line. A last line without an end is a
// line too; text that ends with a line end has no empty line after it.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}
    bool AtEnd() const { return rest_.empty(); }
    // The next line; an empty one at the end of the text.
    std::string_view Next();

private:
    std::string_view rest_;
};

}  // namespace tg
