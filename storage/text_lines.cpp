/*
 * Builds Windows-1251 text in memory, each line ended by CR LF, and walks such text back line by
 * line. Text is encoded before it is measured, so the banner widths count code-page bytes, one to
 * a column.
 */
#include "storage/text_lines.h"

#include "sim/string_concat_warning.h"
#include "storage/cp1251_codec.h"

namespace tg {

void TextLines::Raw(std::string_view cp1251) {
    bytes_.append(cp1251);
    bytes_.append("\r\n");
}

void TextLines::Line(std::string_view utf8) { Raw(EncodeCp1251(utf8).Bytes); }

TG_GCC12_RESTRICT_OFF
void TextLines::FramedLine(std::string_view utf8) {
    std::string line = "*" + EncodeCp1251(utf8).Bytes;
    if (line.size() < BannerWidth - 1) line.resize(BannerWidth - 1, ' ');
    Raw(line + "*");
}

void TextLines::StarRow(std::string_view title) {
    if (title.empty()) {
        Raw(std::string(BannerWidth, '*'));
        return;
    }
    const std::string middle = " " + EncodeCp1251(title).Bytes + " ";
    // A title of 10 bytes makes a middle of 12, so 67 stars remain: 33 left, 34 right. A middle of
    // 79 bytes or more gets none and is not cut.
    const std::size_t stars = middle.size() < BannerWidth ? BannerWidth - middle.size() : 0;
    const std::size_t left = stars / 2;
    Raw(std::string(left, '*') + middle + std::string(stars - left, '*'));
}
TG_GCC12_RESTRICT_ON

std::string_view LineReader::Next() {
    const std::size_t end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace tg
