// The fixed numbers of the saved-game file. The writer and the reader share
// them; changing any of them makes every older save unreadable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/scrambled_text.h"

namespace tg::saved_game {

inline constexpr std::string_view Extension = ".tgr";
inline constexpr std::string_view AutoSaveName = "AutoSave.tgr";

// Random draws of the writer: the count plus this base gives the number.
inline constexpr std::int32_t LeadPaddingDraw = 25, LeadPaddingBase = 50;    // N = 50..74
inline constexpr std::int32_t MiddlePaddingDraw = 25, MiddlePaddingBase = 5; // M = 5..29
inline constexpr std::int32_t KeyDraw = 99, KeyBase = 1;                     // K = 1..99

// The city name is a scrambled text; the file's offset block stands after
// the key.
inline constexpr std::size_t NameFieldBytes = scrambled_text::FieldBytes;  // 76

// Words of one copy after its name field, without and per enterprise.
inline constexpr std::size_t CopyFixedWords = 260;
inline constexpr std::size_t EnterpriseWords = 4;
inline constexpr std::size_t CopyBytes(std::size_t enterprises) {
    return NameFieldBytes + 4 * (CopyFixedWords + EnterpriseWords * enterprises);
}
// 4N + 4M + 2324 + 32E.
inline constexpr std::size_t FileBytes(std::size_t n, std::size_t m, std::size_t e) {
    return 4 * (1 + (n + 1) + 1) + scrambled_text::OffsetBlockBytes + 4 * (1 + (m + 1)) + 2 * CopyBytes(e);
}
static_assert(FileBytes(0, 0, 0) == 2324 && FileBytes(50, 5, 0) == 2544 && FileBytes(74, 29, 4) == 2864);

// Added to every character of the stored name, one per copy.
inline constexpr std::array<std::int32_t, 2> NameAddend = {7, 19};

// Every field of the city state that a copy holds, in file order. Arrays
// (funding windows, pipes, history) take one multiplier for all their cells.
enum class Field : std::size_t {
    Year, Month, Finance, DebtTimer, NextEnterprise, EnterpriseCount, Stage,
    PollTax, LandTax, FlatTax, PowerTax, GasTax, WaterTax,
    EducationFund, SportFund, CultureFund, PoliceFund, MedicineFund, ApparatusFund,
    ImprovementFund, BirthFund, CityFund, ScienceFastFund, ScienceLongFund,
    ScienceFastPipe, ScienceLongPipe,
    NobelThreshold, ScienceFast, ScienceLong, Population, Food, Urban, Housing,
    OlympicThreshold, SportLevel, OlympicProgress,
    CultureLevel, EpidemicThreshold, MedicineLevel, EpidemicProgress, IncidentThreshold,
    PoliceLevel, IncidentProgress, Crime, ApparatusLevel, CorruptionStart,
    EpidemicDeaths, EpidemicLeft, EpidemicLength, EscapeCrime, EscapeLeft, EscapeLength,
    EnterpriseNameIndex, EnterpriseFounded, EnterpriseMonthsLeft, EnterpriseIncome,
    History,
    TotalPopulation, TotalScience, TotalCulture, TotalSport, TotalMedicine, CrimeMonths,
    NobelCount, OlympicCount, EpidemicCount, TerrorCount, EscapeCount,
    PlayMinutes, SaveCount, Stage1Year, Stage2Year, Stage3Year,
    Count
};

// The multiplier of a word is the file's key plus the field's offset in that
// copy. Offsets are at least 1, so with a key of at least 1 every multiplier
// is at least 2; the two copies differ in every field.
struct FieldOffsets {
    Field Of;
    std::array<std::int32_t, 2> Copy;
};

inline constexpr FieldOffsets Offsets[] = {
    {Field::Year, {3, 11}},            {Field::Month, {14, 5}},
    {Field::Finance, {6, 21}},         {Field::DebtTimer, {9, 2}},
    {Field::NextEnterprise, {17, 8}},  {Field::EnterpriseCount, {4, 13}},
    {Field::Stage, {12, 23}},
    {Field::PollTax, {2, 16}},         {Field::LandTax, {19, 7}},
    {Field::FlatTax, {8, 3}},          {Field::PowerTax, {15, 10}},
    {Field::GasTax, {5, 18}},          {Field::WaterTax, {22, 9}},
    {Field::EducationFund, {7, 14}},   {Field::SportFund, {13, 4}},
    {Field::CultureFund, {1, 20}},     {Field::PoliceFund, {18, 6}},
    {Field::MedicineFund, {10, 24}},   {Field::ApparatusFund, {3, 15}},
    {Field::ImprovementFund, {21, 1}}, {Field::BirthFund, {11, 17}},
    {Field::CityFund, {16, 12}},       {Field::ScienceFastFund, {4, 19}},
    {Field::ScienceLongFund, {20, 2}},
    {Field::ScienceFastPipe, {9, 22}}, {Field::ScienceLongPipe, {23, 11}},
    {Field::NobelThreshold, {6, 13}},  {Field::ScienceFast, {14, 3}},
    {Field::ScienceLong, {2, 9}},      {Field::Population, {17, 5}},
    {Field::Food, {11, 20}},           {Field::Urban, {5, 16}},
    {Field::Housing, {19, 8}},         {Field::OlympicThreshold, {8, 21}},
    {Field::SportLevel, {24, 6}},      {Field::OlympicProgress, {1, 14}},
    {Field::CultureLevel, {15, 23}},   {Field::EpidemicThreshold, {12, 4}},
    {Field::MedicineLevel, {3, 18}},   {Field::EpidemicProgress, {20, 10}},
    {Field::IncidentThreshold, {7, 1}},{Field::PoliceLevel, {13, 24}},
    {Field::IncidentProgress, {22, 7}},{Field::Crime, {10, 15}},
    {Field::ApparatusLevel, {4, 12}},  {Field::CorruptionStart, {18, 2}},
    {Field::EpidemicDeaths, {2, 19}},  {Field::EpidemicLeft, {16, 9}},
    {Field::EpidemicLength, {9, 4}},   {Field::EscapeCrime, {21, 13}},
    {Field::EscapeLeft, {6, 17}},      {Field::EscapeLength, {12, 3}},
    {Field::EnterpriseNameIndex, {5, 22}}, {Field::EnterpriseFounded, {14, 8}},
    {Field::EnterpriseMonthsLeft, {23, 16}}, {Field::EnterpriseIncome, {8, 11}},
    {Field::History, {1, 6}},
    {Field::TotalPopulation, {3, 1}},  {Field::TotalScience, {2, 5}},
    {Field::TotalCulture, {4, 2}},     {Field::TotalSport, {1, 3}},
    {Field::TotalMedicine, {5, 4}},    {Field::CrimeMonths, {19, 10}},
    {Field::NobelCount, {11, 24}},     {Field::OlympicCount, {17, 7}},
    {Field::EpidemicCount, {7, 20}},   {Field::TerrorCount, {24, 12}},
    {Field::EscapeCount, {13, 18}},
    {Field::PlayMinutes, {10, 2}},     {Field::SaveCount, {20, 15}},
    {Field::Stage1Year, {15, 21}},     {Field::Stage2Year, {6, 14}},
    {Field::Stage3Year, {18, 9}},
};

inline constexpr std::size_t FieldCount = static_cast<std::size_t>(Field::Count);

constexpr bool OffsetsAreSound() {
    if (std::size(Offsets) != FieldCount) return false;
    for (std::size_t i = 0; i < FieldCount; ++i) {
        const FieldOffsets& row = Offsets[i];
        if (static_cast<std::size_t>(row.Of) != i) return false;  // table in field order
        if (row.Copy[0] < 1 || row.Copy[1] < 1 || row.Copy[0] == row.Copy[1]) return false;
    }
    return NameAddend[0] != NameAddend[1];
}
static_assert(OffsetsAreSound());

// Copy 0 is the first copy in the file, copy 1 the second.
constexpr std::int32_t Offset(std::size_t copy, Field f) {
    return Offsets[static_cast<std::size_t>(f)].Copy[copy];
}

}  // namespace tg::saved_game
