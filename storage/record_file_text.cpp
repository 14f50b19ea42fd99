/*
 * Builds the record file in memory and derives the names for it and its journal; nothing here
 * touches the disk. BuildRecordFile writes the banner, the city name, 17 plain values, the key and
 * 18 check lines, in that order. One array from CheckedValues feeds both the plain and the check
 * lines, so the two runs cannot drift apart.
 */
#include "storage/record_file_text.h"

#include <array>

#include "sim/numeric.h"
#include "storage/journal_format.h"
#include "storage/record_file_format.h"
#include "storage/text_lines.h"

#ifndef TG_RECORDS_URL
#error "TG_RECORDS_URL must name the records web site"
#endif

namespace tg {
namespace {

constexpr std::string_view SiteAddress = TG_RECORDS_URL;

constexpr bool AddressFitsBanner() {
    if (SiteAddress.empty() || record_file::AddressIndent.size() + SiteAddress.size() > BannerWidth - 2) return false;
    for (const char c : SiteAddress) {
        // The cast keeps bytes above 0x7F from comparing as negative; starting at 0x21 also rules
        // out spaces.
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) return false;
    }
    return true;
}
static_assert(AddressFitsBanner(), "TG_RECORDS_URL: printable ASCII, at most 73 characters");

std::string Decimal(std::int64_t v) { return std::to_string(v); }

// The values of the check lines in their order.
std::array<std::int32_t, 18> CheckedValues(const TChronicle& c, const TTally& t, std::int32_t score,
                                           std::uint8_t stage) {
    // The position picks the addend in CheckAddend, and the stage must stay last because the
    // plain-value loop drops the final element.
    return {score,          t.TotalPopulation, t.TotalScience,  t.TotalCulture, t.TotalSport,
            t.TotalMedicine, t.CrimeMonths,    t.NobelCount,    t.OlympicCount, t.EpidemicCount,
            t.TerrorCount,   t.EscapeCount,    c.PlayMinutes,   c.SaveCount,    c.Stage1Year,
            c.Stage2Year,    c.Stage3Year,     stage};
}

void WriteBanner(TextLines& out) {
    out.Line(record_file::FirstLine);
    out.StarRow(record_file::ProductName);
    for (std::size_t i = 0; i < record_file::BannerText.size(); ++i) {
        if (i + 3 == record_file::AddressLine) {
            out.FramedLine(std::string(record_file::AddressIndent) + std::string(SiteAddress));
        } else {
            out.FramedLine(record_file::BannerText[i]);
        }
    }
    out.StarRow();
    out.Line("");
}

}  // namespace

std::string_view RecordsSiteAddress() { return SiteAddress; }

std::string RecordFileName(std::string_view cityName, std::int32_t score) {
    std::string name(cityName);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        // UTF-8 bytes from 0x80 up pass this test, so Cyrillic letters survive.
        if (u < 0x20 || u == 0x7F || record_file::FileNameForbidden.find(c) != std::string_view::npos) {
            c = record_file::FileNameReplacement;
        }
    }
    return name + Decimal(score) + std::string(record_file::Extension);
}

std::string RecordJournalFileName(std::string_view cityName, std::int32_t score) {
    std::string name = RecordFileName(cityName, score);
    // RecordFileName always ends in this extension, so cutting by length is enough.
    name.resize(name.size() - record_file::Extension.size());
    return name + std::string(journal::Extension);
}

std::string BuildRecordFile(const TChronicle& chronicle, const TTally& tally, std::string_view cityName,
                            std::int32_t score, std::uint8_t stage, RandomSource& rng) {
    TextLines out;
    WriteBanner(out);
    out.Line(cityName);
    // The only draw made here; moving or repeating it would shift the generator's later results.
    const std::int32_t key = rng.Random(record_file::KeyDraw) + record_file::KeyBase;
    const std::array<std::int32_t, 18> values = CheckedValues(chronicle, tally, score, stage);
    for (std::size_t i = 0; i + 1 < values.size(); ++i) out.Line(Decimal(values[i]));  // no plain line for the stage
    out.Line(Decimal(key));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The product is taken in 64 bits, then wrapped: 100000000 with key 30 gives 3000000000,
        // beyond 32 bits, so a check line can be negative.
        out.Line(Decimal(Wrap32(std::int64_t{values[i]} * key + record_file::CheckAddend[i])));
    }
    return out.Bytes();
}

}  // namespace tg
