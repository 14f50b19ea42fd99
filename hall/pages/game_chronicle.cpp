/*
 * Turns a chronicle into compact bytes for the store and back. Payload lays out the fields as
 * variable-length numbers, mostly differences from what came before, and EncodeChronicle
 * compresses that behind a short head. DecodeChronicle checks the head, unpacks, and hands the
 * result to FromPayload, which reads the fields in the very order Payload wrote them, so the two
 * must change together. Reader keeps the position, and a read that fails ends the decoding with
 * nothing.
 */
#include "hall/pages/game_chronicle.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "sim/calendar.h"

namespace tg::hall {
namespace {

constexpr std::string_view Magic = "TGC1";
// Far above what a game of 20 000 months unpacks to (some 3 MB): a claimed
// size beyond it is not allocated.
constexpr std::uint64_t MaxUnpacked = 32u << 20;

// Seven bits to a byte, the lowest first, with the high bit set while more follow: 300 becomes AC
// 02 in hex. Zero still takes one byte.
void PutVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// Folds the sign into the lowest bit, so that 0, -1, 1, -2 become 0, 1, 2, 3 and a small change of
// either sign stays short; anything from -64 to 63 takes one byte.
void PutSigned(std::string& out, std::int64_t value) {
    PutVarint(out, (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

void PutText(std::string& out, std::string_view text) {
    PutVarint(out, text.size());
    out += text;
}

// Reads what the writers above wrote; every read says whether it could.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Varint(std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size()) return false;
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            // The tenth byte has room for bit 63 alone; a larger one would overflow 64 bits or ask
            // for an eleventh byte.
            if (shift == 63 && byte > 1) return false;
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
    bool Signed(std::int64_t& value) {
        std::uint64_t raw = 0;
        if (!Varint(raw)) return false;
        // Undoes PutSigned: raw 3 gives 1 ^ -1 = -2.
        value = static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1);
        return true;
    }
    // A count of items each at least `itemBytes` long: no larger than what is left could hold.
    bool Count(std::size_t& count, std::size_t itemBytes) {
        std::uint64_t raw = 0;
        // Dividing what is left, rather than multiplying the count, cannot overflow: with 100
        // bytes left and items of 12, a count of 8 passes and 9 is refused before anything is
        // allocated for it.
        if (!Varint(raw) || raw > Left() / itemBytes) return false;
        count = static_cast<std::size_t>(raw);
        return true;
    }
    bool Text(std::string& text) {
        std::size_t size = 0;
        if (!Count(size, 1)) return false;
        text.assign(bytes_.substr(at_, size));
        at_ += size;
        return true;
    }
    bool Byte(std::uint8_t& value) {
        if (at_ >= bytes_.size()) return false;
        value = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t Position() const { return at_; }

private:
    std::size_t Left() const { return bytes_.size() - at_; }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool FitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// A month ordinal back to the year and month of a record.
bool FromOrdinal(std::int64_t ordinal, std::int32_t& year, std::uint8_t& month) {
    const std::optional<CalendarMonth> date = MonthOfOrdinal(ordinal);
    if (!date) return false;
    year = date->Year;
    month = date->Month;
    return true;
}

std::string Payload(const GameChronicle& chronicle) {
    std::string out;
    PutText(out, chronicle.CityName());
    const auto& months = chronicle.Months();
    PutVarint(out, months.size());
    std::int64_t ordinal = 0;
    // The earlier values start at zero, so the first month is written whole: 100, 103, 101 go out
    // as 100, 3, -2. They are 64 bits wide because the difference of two int32 values may not fit
    // an int32.
    std::array<std::int64_t, ChronicleSeriesCount> values{};
    for (const ChronicleMonth& month : months) {
        const std::int64_t next = MonthOrdinal(month.Year, month.Month);
        PutSigned(out, next - ordinal);
        ordinal = next;
        for (std::size_t s = 0; s < ChronicleSeriesCount; ++s) {
            PutSigned(out, month.Values[s] - values[s]);
            values[s] = month.Values[s];
        }
    }
    PutVarint(out, chronicle.Events().size());
    for (const ChronicleEvent& event : chronicle.Events()) {
        out += static_cast<char>(event.Kind);
        PutVarint(out, event.MonthIndex);
        // An event dated in the month it points to has an offset of 0, a single byte. An index
        // past the months has no month to count from, and the whole ordinal is written.
        const std::int64_t base = event.MonthIndex < months.size()
                                      ? MonthOrdinal(months[event.MonthIndex].Year, months[event.MonthIndex].Month)
                                      : 0;
        PutSigned(out, MonthOrdinal(event.Year, event.Month) - base);
        PutText(out, event.Text);
    }
    return out;
}

std::optional<GameChronicle> FromPayload(std::string_view payload) {
    Reader in(payload);
    std::string city;
    std::size_t monthCount = 0;
    // A month is at least 12 bytes: its date and 11 values.
    if (!in.Text(city) || !in.Count(monthCount, 1 + ChronicleSeriesCount)) return std::nullopt;
    std::vector<ChronicleMonth> months(monthCount);
    std::int64_t ordinal = 0;
    std::array<std::int64_t, ChronicleSeriesCount> values{};
    for (ChronicleMonth& month : months) {
        std::int64_t step = 0;
        // The limit keeps the running sum from overflowing: the 32 MB that DecodeChronicle allows
        // hold fewer than 2^22 months of 12 bytes, and 2^22 steps of 2^40 reach 2^62 at most.
        if (!in.Signed(step) || step > (std::int64_t{1} << 40) || step < -(std::int64_t{1} << 40)) return std::nullopt;
        ordinal += step;
        if (!FromOrdinal(ordinal, month.Year, month.Month)) return std::nullopt;
        for (std::size_t s = 0; s < ChronicleSeriesCount; ++s) {
            std::int64_t change = 0;
            // Two int32 values differ by less than 2^32, so no real change is refused here; the
            // sum is then checked against int32 before it is narrowed.
            if (!in.Signed(change) || change > (std::int64_t{1} << 33) || change < -(std::int64_t{1} << 33))
                return std::nullopt;
            values[s] += change;
            if (!FitsInt32(values[s])) return std::nullopt;
            month.Values[s] = static_cast<std::int32_t>(values[s]);
        }
    }
    std::size_t eventCount = 0;
    // An event is at least 4 bytes: its kind, month, date and text's size.
    if (!in.Count(eventCount, 4)) return std::nullopt;
    std::vector<ChronicleEvent> events(eventCount);
    for (ChronicleEvent& event : events) {
        std::uint8_t kind = 0;
        std::uint64_t index = 0;
        std::int64_t offset = 0;
        if (!in.Byte(kind) || kind >= ChronicleEventKindCount) return std::nullopt;
        // The index is used to look up the month below, so one equal to the count is refused
        // already.
        if (!in.Varint(index) || index >= months.size()) return std::nullopt;
        if (!in.Signed(offset) || offset > (std::int64_t{1} << 32) || offset < -(std::int64_t{1} << 32))
            return std::nullopt;
        const ChronicleMonth& month = months[static_cast<std::size_t>(index)];
        event.Kind = static_cast<ChronicleEventKind>(kind);
        event.MonthIndex = static_cast<std::size_t>(index);
        if (!FromOrdinal(MonthOrdinal(month.Year, month.Month) + offset, event.Year, event.Month)) return std::nullopt;
        if (!in.Text(event.Text)) return std::nullopt;
    }
    // Bytes left over after the last event mean that this is not what Payload wrote.
    if (!in.AtEnd()) return std::nullopt;
    return GameChronicle(std::move(city), std::move(months), std::move(events));
}

}  // namespace

bool operator==(const GameChronicle& a, const GameChronicle& b) {
    const auto sameMonth = [](const ChronicleMonth& x, const ChronicleMonth& y) {
        return x.Year == y.Year && x.Month == y.Month && x.Values == y.Values;
    };
    const auto sameEvent = [](const ChronicleEvent& x, const ChronicleEvent& y) {
        return x.Kind == y.Kind && x.MonthIndex == y.MonthIndex && x.Year == y.Year && x.Month == y.Month &&
               x.Text == y.Text;
    };
    // The form of std::equal with both ends given also compares the lengths, so a chronicle that
    // merely begins like another is not equal to it.
    return a.CityName() == b.CityName() &&
           std::equal(a.Months().begin(), a.Months().end(), b.Months().begin(), b.Months().end(), sameMonth) &&
           std::equal(a.Events().begin(), a.Events().end(), b.Events().begin(), b.Events().end(), sameEvent);
}

std::string EncodeChronicle(const GameChronicle& chronicle) {
    const std::string payload = Payload(chronicle);
    // The largest size the packed data can take. compress2 reads packedSize as the room it has and
    // sets it to the bytes used, and the second resize cuts off the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
    std::string out(Magic);
    PutVarint(out, payload.size());
    const std::size_t head = out.size();
    out.resize(head + packedSize);
    if (compress2(reinterpret_cast<Bytef*>(out.data() + head), &packedSize,
                  reinterpret_cast<const Bytef*>(payload.data()), static_cast<uLong>(payload.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};  // out of memory only: the entry is stored without, as one from before
    }
    out.resize(head + packedSize);
    return out;
}

std::optional<GameChronicle> DecodeChronicle(std::string_view bytes) {
    // On input shorter than the mark substr gives what there is, so empty bytes fail here too, and
    // the substr calls below start within the input.
    if (bytes.substr(0, Magic.size()) != Magic) return std::nullopt;
    Reader head(bytes.substr(Magic.size()));
    std::uint64_t size = 0;
    if (!head.Varint(size) || size > MaxUnpacked) return std::nullopt;
    const std::string_view packed = bytes.substr(Magic.size() + head.Position());
    std::string payload(static_cast<std::size_t>(size), '\0');
    uLongf unpacked = static_cast<uLongf>(size);
    // The claimed size is the room given to zlib: a stream that unpacks to more fails there, and
    // one that unpacks to less is caught by the comparison after it.
    if (uncompress(reinterpret_cast<Bytef*>(payload.data()), &unpacked, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        unpacked != size) {
        return std::nullopt;
    }
    return FromPayload(payload);
}

}  // namespace tg::hall
