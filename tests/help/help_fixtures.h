// Shared pieces of the help tests: a scratch folder, help files written as the
// game finds them (Windows-1251, CR LF) and a short way to write paragraphs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "help/help_topic_file.h"
#include "storage/cp1251_codec.h"
#include "tests/support/temp_folder.h"

namespace tg {

// Readable failures: the paragraph as P() would write it.
inline void PrintTo(const HelpParagraph& p, std::ostream* out) {
    *out << "P(\"" << p.Text << "\", \"" << (p.Bold ? "b" : "") << (p.Underline ? "u" : "")
         << (p.Colour == HelpColour::Red ? "r" : "") << (p.Alignment == HelpAlignment::Centre ? "c" : "")
         << (p.Bullet ? "*" : "") << "\")";
}

}  // namespace tg

namespace tg::test {

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// UTF-8 lines to file bytes, every line ended by CR LF.
inline std::string HelpFileBytes(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    for (const std::string_view line : lines) {
        const auto encoded = EncodeCp1251Exact(line);
        if (!encoded) std::abort();  // a fixture with a character the code page lacks
        bytes += *encoded;
        bytes += "\r\n";
    }
    return bytes;
}

// A paragraph with its formatting spelled as letters: b bold, u underline,
// r red, c centred, * bullet. P("Заголовок", "bc") is a bold centred title.
inline HelpParagraph P(std::string_view text, std::string_view format = {}) {
    HelpParagraph p;
    p.Text = std::string(text);
    p.Bold = format.find('b') != std::string_view::npos;
    p.Underline = format.find('u') != std::string_view::npos;
    p.Colour = format.find('r') != std::string_view::npos ? HelpColour::Red : HelpColour::Navy;
    p.Alignment = format.find('c') != std::string_view::npos ? HelpAlignment::Centre : HelpAlignment::Left;
    p.Bullet = format.find('*') != std::string_view::npos;
    return p;
}

}  // namespace tg::test
