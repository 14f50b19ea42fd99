// Where a hall of fame listens: an http:// or https:// address with a host,
// perhaps a port and a path the hall lives under. The game takes it from its
// command line or from Hall.txt in its folder, the simulator from --submit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "storage/outcome.h"

namespace tg::submit {

struct HallAddress {
    bool Secure = false;     // https
    std::string Host;        // lower case; an IPv6 address keeps its brackets
    int Port = 80;           // the scheme's own when none was written
    std::string PathPrefix;  // "" or "/hall": never ends in "/"

    // The address as the player is shown it: "https://host[:port][/prefix]",
    // the port only when it is not the scheme's own.
    std::string Text() const;
    // "http://host:port", what the HTTP client connects to.
    std::string Origin() const;
    // The full address of a page the hall names in an answer: "/game/7" lies
    // under the hall's own prefix; a whole http(s):// address stays as it is.
    std::string PageAddress(std::string_view named) const;

    bool operator==(const HallAddress&) const = default;
};

// The words of a refusal: English for the command lines, Russian for the
// game's boxes.
enum class AddressWords { English, Russian };

// The address, or Fault::BadAddress with why `text` is none in Text: the
// part at fault named, in `words`.
Result<HallAddress> ParseHallAddress(std::string_view text, AddressWords words = AddressWords::English);

inline constexpr std::string_view HallFileName = "Hall.txt";

// What Hall.txt in a game folder says.
struct HallFile {
    std::optional<HallAddress> Address;  // none: no file, or no address in it
    // None: an address, or no hall and no problem. Else why the file is of no
    // use (the read's own fault, TooLarge, BadAddress), the player's Russian
    // sentence in Text.
    tg::Outcome Outcome;
};

// Reads `folder`/Hall.txt: its first line that is not blank, UTF-8 or ASCII
// (a byte-order mark is skipped). A missing file, and one with only blank
// lines, mean no hall and no problem; a folder, a file that cannot be read,
// one larger than 64 KiB, text that is not UTF-8 and a bad address are
// problems.
HallFile ReadHallFile(const std::filesystem::path& folder);

}  // namespace tg::submit
