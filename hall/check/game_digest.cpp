#include "hall/check/game_digest.h"

#include <cstdint>
#include <type_traits>
#include <variant>

#include "storage/state_digest.h"

namespace tg::hall {
namespace {

// Bumped whenever what is hashed changes: digests of different forms must
// never meet (the hall recomputes the digests it holds).
constexpr std::string_view DigestTag = "tikhograd game digest 2\n";

// The play as bytes: each line a kind letter and its numbers, little-endian
// and of fixed width, every list led by its length, so that no two plays
// write the same bytes.
class PlayBytes {
public:
    void Kind(char kind) { bytes_ += kind; }
    void Number(std::int64_t value) {
        auto v = static_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i, v >>= 8) bytes_ += static_cast<char>(v & 0xff);
    }
    void Text(std::string_view text) {
        Number(static_cast<std::int64_t>(text.size()));
        bytes_ += text;
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

void AddStart(PlayBytes& play, const journal::StartLine& line) {
    play.Kind('S');
    play.Number(line.From == journal::StartLine::Kind::NewGame ? 0 : 1);
    TSity nameless = line.State;
    nameless.CityName.clear();
    play.Text(StateDigest(nameless));
}

void AddMonth(PlayBytes& play, const journal::MonthLine& line) {
    play.Kind('M');
    play.Number(line.Step);
    for (const std::int32_t value : line.Values) play.Number(value);
    play.Number(line.AutoSaveOn);
    play.Number(line.Minutes);
    play.Number(line.Saves);
    play.Number(static_cast<std::int64_t>(line.Draws.size()));
    for (const journal::RandomEntry& entry : line.Draws) {
        if (const auto* draw = std::get_if<journal::Draw>(&entry)) {
            play.Kind('d');
            play.Number(draw->Range);
            play.Number(draw->Result);
        } else {
            play.Kind('r');
        }
    }
    if (line.AutoSave) {
        play.Kind('a');
        play.Number(static_cast<std::int64_t>(line.AutoSave->At));
        play.Number(line.AutoSave->Written ? 1 : 0);
    }
    if (line.Finish) {
        play.Kind('f');
        play.Number(static_cast<std::int64_t>(line.Finish->first));
        play.Number(static_cast<std::int64_t>(line.Finish->second));
    }
    play.Kind(line.Partial ? 'p' : '.');
}

}  // namespace

std::string GameDigestOf(const journal::Journal& journal) {
    PlayBytes play;
    for (const journal::Line& line : journal.Lines) {
        std::visit(
            [&play](const auto& l) {
                using T = std::decay_t<decltype(l)>;
                if constexpr (std::is_same_v<T, journal::StartLine>) {
                    AddStart(play, l);
                } else if constexpr (std::is_same_v<T, journal::MonthLine>) {
                    AddMonth(play, l);
                } else if constexpr (std::is_same_v<T, journal::SaveLine>) {
                    play.Kind('V');
                    play.Number(l.Minutes);
                    play.Number(l.Saves);
                } else if constexpr (std::is_same_v<T, journal::LoadLine>) {
                    play.Kind('L');  // the state it loads is the last save's
                } else {
                    play.Kind('E');
                    play.Text(journal::EndText(l.How));  // the end line's own words
                    play.Number(l.Score ? 1 : 0);
                    play.Number(l.Score.value_or(0));
                }
            },
            line);
    }
    return WholeDigest(std::string(DigestTag) + play.Bytes());
}

}  // namespace tg::hall
