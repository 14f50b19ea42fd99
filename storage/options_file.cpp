/*
 * Reads and writes the settings text from one key table: the reader pairs a key line with the line
 * after it, the writer puts out each key and then its value. Loading takes a capped head of the
 * file, parses it straight into the caller's options and, on a bad number, raises an error box
 * through the host. Saving builds the whole text in memory before the atomic writer gets it.
 */
#include "storage/options_file.h"

#include <cstdint>

#include "sim/whole_number.h"
#include "storage/cp1251_codec.h"
#include "storage/file_read.h"
#include "storage/options_file_format.h"
#include "storage/text_lines.h"

namespace tg {
namespace {

// A hand-made options file is a few hundred bytes; the rest of a huge one
// is never read.
constexpr std::size_t MaxOptionsBytes = std::size_t{64} * 1024;

}  // namespace

std::optional<std::string> ReadOptionsText(std::string_view text, GameOptions& options) {
    LineReader lines(text);
    while (!lines.AtEnd()) {
        std::string_view line = lines.Next();
        for (const options_file::Key& key : options_file::ReadOrder) {
            if (line != key.Text) continue;
            const std::string_view value = lines.Next();
            if (key.IsNumber) {
                const std::optional<std::int32_t> number = ParseWholeNumber32(value);
                if (!number) return DecodeCp1251(value);
                // Goes through unsigned so that a negative number has defined low bits: 300 is
                // stored as 44, -1 as 255.
                options.*key.Option = static_cast<std::uint8_t>(static_cast<std::uint32_t>(*number) & 0xFF);
            } else {
                // Only an exact "yes" turns the option on; other text, an empty line included,
                // turns it off.
                options.*key.Option = value == options_file::Yes ? 1 : 0;
            }
            // With "Music:" directly followed by "Graphic:", music is set to 0 and "Graphic:"
            // still takes the line after it as its value.
            line = value;  // the later keys are compared with the value line
        }
    }
    return std::nullopt;
}

std::string OptionsNumberErrorMessage(std::string_view badValue) {
    std::string quoted = FirstCharacters(badValue, options_file::QuotedValueChars);
    // The sizes are in bytes, and a shorter quote means that something was cut off.
    if (quoted.size() < badValue.size()) quoted += "…";
    return "Ошибка в файле настроек Option.txt: \"" + quoted +
           "\" - не целое число. Остальные настройки не прочитаны.";
}

Outcome LoadOptionsFromTextFile(GameOptions& options, GameHost& host, const std::filesystem::path& folder) {
    FileBytes file = ReadFileHead(folder / options_file::FileName, MaxOptionsBytes);
    // A pipe or a folder named so is refused by the reader without waiting:
    // like a missing file, it leaves the options as they are.
    if (!file.Outcome) return file.Outcome;
    const std::optional<std::string> bad = ReadOptionsText(file.Bytes, options);
    if (!bad) return file.Outcome;
    file.Outcome.Kind = Fault::Damaged;
    file.Outcome.Text = OptionsNumberErrorMessage(*bad);
    host.ShowMessage(BoxKind::Error, file.Outcome.Text);
    return file.Outcome;
}

std::string BuildOptionsFile(const GameOptions& options) {
    TextLines out;
    out.Line(options_file::FirstLine);
    out.StarRow(options_file::ProductName);
    for (const std::string_view text : options_file::BannerText) out.FramedLine(text);
    out.StarRow();
    for (const options_file::Key& key : options_file::WriteOrder) {
        const std::uint8_t value = options.*key.Option;
        out.Line("");
        out.Line(key.Text);
        // to_string widens the byte to an int, so 44 is written as the digits "44" and not as a
        // character.
        if (key.IsNumber) out.Line(std::to_string(value));
        else out.Line(value != 0 ? options_file::Yes : options_file::No);
    }
    return out.Bytes();
}

Outcome WriteOptionsFile(const GameOptions& options, const std::filesystem::path& folder) {
    return WriteFileAtomically(folder / options_file::FileName, BuildOptionsFile(options));
}

}  // namespace tg
