// The chronicle as the store keeps it: what comes back is what went in, the
// page made from it is the page made by the replay, and bytes that are not
// such a chronicle are refused, never read past their end.
#include <gtest/gtest.h>

#include <zlib.h>

#include <limits>
#include <string>

#include "hall/pages/game_chronicle.h"
#include "hall/pages/pages.h"
#include "tests/hall/pages/sample_entries.h"

namespace tg::hall {
namespace {

// A chronicle of edge cases: months with gaps, one repeated and out of order, an empty text and
// one of 3000 characters. Events name their month by index (3 is the second `late`, 0 is `early`).
// The last one is dated March 2101, three months after its month 2, so the date has to survive
// apart from the index.
GameChronicle Unusual() {
    ChronicleMonth early{1899, 12, {}}, late{1900, 1, {}}, later{2100, 12, {}};
    for (std::size_t s = 0; s < ChronicleSeriesCount; ++s) {
        // In series 0 the first two months differ by 4294967295, which does not fit in 32 bits, so
        // a codec storing differences needs a wider type for them.
        early.Values[s] = std::numeric_limits<std::int32_t>::min() + static_cast<std::int32_t>(s);
        late.Values[s] = std::numeric_limits<std::int32_t>::max() - static_cast<std::int32_t>(s);
        later.Values[s] = -static_cast<std::int32_t>(s);
    }
    return GameChronicle("Город \"<&>\"", {early, late, later, late},
                         {{ChronicleEventKind::DiedOut, 3, 1900, 1, "Все ушли.\nСовсем."},
                          {ChronicleEventKind::Nobel, 0, 1899, 12, ""},
                          {ChronicleEventKind::Stage, 2, 2101, 3, std::string(3000, 'x')}});
}

TEST(HallGameChronicle, WhatIsStoredComesBackAsItWas) {
    const GameChronicle cases[] = {test::ScriptCityHistory(), GameChronicle(), Unusual()};
    for (const GameChronicle& chronicle : cases) {
        const std::string bytes = EncodeChronicle(chronicle);
        const auto back = DecodeChronicle(bytes);
        ASSERT_TRUE(back.has_value()) << chronicle.CityName();
        EXPECT_TRUE(*back == chronicle) << chronicle.CityName();
    }
    // A whole game's is small beside its journal.
    EXPECT_LT(EncodeChronicle(test::ScriptCityHistory()).size(), 40'000u);
}

TEST(HallGameChronicle, TheStoredPageIsThePageTheReplayMakes) {
    const ChronicleHistory& history = test::ScriptCityHistory();
    RankedEntry entry = test::SampleEntry(7, 2, test::ScriptCity, 20468);
    entry.Entry.Luck = {100, 64, 19000};
    const auto stored = DecodeChronicle(EncodeChronicle(history));
    ASSERT_TRUE(stored.has_value());
    // Whole pages are compared, so each stored value that the page shows has to survive the round
    // trip.
    EXPECT_EQ(GamePageHtml(entry, *stored, "/game/7/record", "/game/7/journal"),
              GamePageHtml(entry, history, "/game/7/record", "/game/7/journal"));
}

// Wraps a payload as stored bytes: the tag, the claimed unpacked size as a varint, then the zlib
// stream. The size is a separate parameter so that a case can claim a wrong one.
std::string Packed(const std::string& payload, std::uint64_t claimed) {
    std::string out = "TGC1";
    // Seven bits go into each byte, lowest first, and the top bit says that more follow: 300
    // becomes 0xAC 0x02. The exit test stands after the write so that 0 still yields one byte.
    for (std::uint64_t v = claimed; ; v >>= 7) {
        out += static_cast<char>((v & 0x7F) | (v >= 0x80 ? 0x80 : 0));
        if (v < 0x80) break;
    }
    // compressBound gives the worst case; compress then puts the real length into `size`, and the
    // string is cut to it below.
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
             static_cast<uLong>(payload.size()));
    packed.resize(size);
    return out + packed;
}

std::string Packed(const std::string& payload) { return Packed(payload, payload.size()); }

// A payload of one month (ordinal 0, all values 0) and then `events`.
std::string OneMonth(const std::string& events) {
    // The literal is split because \x takes every hex digit that follows: "\x01A" would be the
    // single byte 0x1A. The bytes are the name's length, the name, the month count, then twelve
    // zeros for the ordinal and eleven values, so a change in the number of series must be made
    // here too.
    return std::string("\x01" "A" "\x01", 3) + std::string(12, '\0') + events;
}

TEST(HallGameChronicle, BytesThatAreNotAChronicleAreRefused) {
    const std::string good = EncodeChronicle(test::ScriptCityHistory());
    // The hand-made payload with an event count of 0 has to be accepted first; otherwise the
    // refusals below could come from the frame and not from the reason each one states.
    ASSERT_TRUE(DecodeChronicle(Packed(OneMonth(std::string(1, '\0')))).has_value());
    // Explicit lengths keep the zero bytes, at which a string made from a bare pointer would end.
    // In the int32 case 80 80 80 80 10 is 0x10 << 28, or 2^32; in the case of an event past the
    // months, the event names month 1 when only month 0 exists.
    const struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"another magic", "TGC2" + good.substr(4)},
        {"a size beyond the cap", Packed("x", std::uint64_t{1} << 40)},
        {"a size other than the unpacked one", Packed(OneMonth(std::string(1, '\0')), 100)},
        {"not deflate", std::string("TGC1\x05hello", 10)},
        {"more months than bytes", Packed(std::string("\x01" "A" "\x7f", 3) + std::string(12, '\0'))},
        {"a city longer than the rest", Packed(std::string("\x40" "A", 2))},
        {"an unknown event kind", Packed(OneMonth(std::string("\x01\x0d\x00\x00\x00", 5)))},
        {"an event past the months", Packed(OneMonth(std::string("\x01\x00\x01\x00\x00", 5)))},
        {"a value past int32", Packed(std::string("\x01" "A" "\x01\x00", 4) + std::string("\x80\x80\x80\x80\x10", 5) +
                                      std::string(10, '\0') + std::string(1, '\0'))},
        {"a varint of eleven bytes",
         Packed(std::string("\x01" "A" "\x01", 3) + std::string(10, '\xff') + "\x01" + std::string(12, '\0'))},
        {"a byte after the end", Packed(OneMonth(std::string("\x00\x00", 2)))},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeChronicle(c.Bytes).has_value()) << c.What;
    // Every cut short; every byte changed reads as a chronicle or not at all.
    for (std::size_t size = 0; size < good.size(); size += 1 + size / 16) {
        // The step is 1 below size 16 and then grows (2 at 16, 3 at 32), so the short cuts are all
        // tried and the longer ones sampled.
        EXPECT_FALSE(DecodeChronicle(good.substr(0, size)).has_value()) << size;
    }
    const std::string payload = OneMonth(std::string("\x01\x07\x00\x00\x02" "ab", 7));
    ASSERT_TRUE(DecodeChronicle(Packed(payload)).has_value());
    // The payload is changed before packing, so zlib's checksum matches and the changed byte
    // reaches the chronicle's own parser. XOR with a non-zero value alters every byte. The result
    // may be either; what matters is that the call returns.
    for (std::size_t at = 0; at < payload.size(); ++at) {
        std::string changed = payload;
        changed[at] = static_cast<char>(changed[at] ^ 0x5A);
        (void)DecodeChronicle(Packed(changed));
    }
}

}  // namespace
}  // namespace tg::hall
