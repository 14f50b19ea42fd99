// The help topic file "DinamikHelp.txt": numbered topics with a few markup
// lines, Windows-1251 with CR LF. The loader turns one topic into paragraphs
// with their formatting; the help window renders them. No Qt here, so the
// tests and the fuzzer run without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

// The game opens the help file by its bare name, in the working directory.
inline constexpr const char* HelpFileName = "DinamikHelp.txt";

// A hostile or broken file must not hang the game or eat its memory: the
// shipped file is about 20 KiB with lines of a few hundred bytes, so these
// bounds never touch a real topic.
inline constexpr std::size_t MaxHelpLineBytes = 64 * 1024;          // longer lines are cut here
inline constexpr std::uint64_t MaxHelpFileBytes = 16 * 1024 * 1024;  // nothing after this is read
inline constexpr std::size_t MaxHelpTopicParagraphs = 1000;          // a topic ends at this many
inline constexpr std::size_t MaxHelpTopicBytes = 256 * 1024;         // or at this much text

enum class HelpColour : std::uint8_t { Navy, Red };  // navy is the view's own colour
enum class HelpAlignment : std::uint8_t { Left, Centre };

// One text line of a topic, with the formatting in force when it was read.
struct HelpParagraph {
    std::string Text;  // UTF-8; empty for an empty line
    HelpColour Colour = HelpColour::Navy;
    bool Bold = false;
    bool Underline = false;
    HelpAlignment Alignment = HelpAlignment::Left;
    bool Bullet = false;

    bool operator==(const HelpParagraph&) const = default;
};

using HelpTopic = std::vector<HelpParagraph>;

// Reads the file afresh and returns topic `topic`: the first block opened by
// the line "<topic>", up to "<end>" or the end of the file. A missing or
// unreadable file, or a file without the topic, gives an empty topic; nothing
// is reported, the window then simply shows nothing.
HelpTopic LoadHelpTopic(const std::filesystem::path& file, std::uint8_t topic);

// The same on file bytes already in memory.
HelpTopic ParseHelpTopic(std::string_view bytes, std::uint8_t topic);

// The reader behind both: it is fed the file in pieces of any size, so a file
// is streamed and never held whole. Feed returns false once nothing more is
// wanted (the topic has ended, or a bound is reached).
class HelpTopicReader {
public:
    explicit HelpTopicReader(std::uint8_t topic);

    bool Feed(std::string_view bytes);
    // The end of the file: a last line without a line end still counts.
    HelpTopic Finish();

private:
    enum class Phase : std::uint8_t { Searching, Body, Done };

    void EndLine();
    void Line(std::string_view line);
    void BodyLine(std::string_view line);
    bool Markup(std::string_view line);
    void Text(std::string_view line);

    std::string header_;
    Phase phase_ = Phase::Searching;
    std::uint64_t fed_ = 0;

    std::string line_;     // the line read so far, at most MaxHelpLineBytes
    bool lineCut_ = false;  // bytes of this line were dropped
    bool linePending_ = false;

    HelpColour colour_ = HelpColour::Navy;
    bool bold_ = false;
    bool underline_ = false;
    bool bullet_ = false;
    bool centreNext_ = false;
    std::size_t textBytes_ = 0;
    HelpTopic topic_;
};

}  // namespace tg
