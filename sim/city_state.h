// The city record: the whole state of one game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/cells.h"
#include "sim/enterprises.h"
#include "sim/history.h"

namespace tg {

// The last five months of one funding line; cell 5 is the newest.
using FundWindow = Cells<std::int32_t, 5>;

// Running totals and event counts that the final score is made of.
struct TTally {
    std::int32_t TotalPopulation = 0;
    std::int32_t TotalScience = 0;
    std::int32_t TotalCulture = 0;
    std::int32_t TotalSport = 0;
    std::int32_t TotalMedicine = 0;
    std::int32_t CrimeMonths = 0;
    std::uint8_t NobelCount = 0;
    std::uint8_t OlympicCount = 0;
    std::uint8_t EpidemicCount = 0;
    std::uint8_t TerrorCount = 0;
    std::uint8_t EscapeCount = 0;
    bool operator==(const TTally&) const = default;
};

// Play time, saves and the years in which the stages were reached.
struct TChronicle {
    static constexpr std::int32_t NotReached = 2050;
    std::int32_t PlayMinutes = 0;
    std::int32_t SaveCount = 0;
    std::int32_t Stage1Year = 0;
    std::int32_t Stage2Year = 0;
    std::int32_t Stage3Year = 0;
    bool operator==(const TChronicle&) const = default;
};

struct TSity {
    std::int32_t Year = 0;
    std::uint8_t Month = 0;
    std::int32_t Finance = 0;
    std::uint8_t DebtTimer = 0;
    std::int32_t PollTax = 0;
    std::int32_t LandTax = 0;
    std::int32_t FlatTax = 0;
    std::int32_t PowerTax = 0;
    std::int32_t GasTax = 0;
    std::int32_t WaterTax = 0;
    FundWindow EducationFund;
    FundWindow SportFund;
    FundWindow CultureFund;
    FundWindow PoliceFund;
    FundWindow MedicineFund;
    FundWindow ApparatusFund;
    FundWindow ImprovementFund;
    FundWindow BirthFund;
    FundWindow CityFund;
    FundWindow ScienceFastFund;
    FundWindow ScienceLongFund;
    Cells<double, 5> ScienceFastPipe;
    Cells<double, 25> ScienceLongPipe;
    double ScienceFast = 0.0;
    double ScienceLong = 0.0;
    std::int32_t NobelThreshold = 0;
    std::int32_t Population = 0;
    std::int32_t Food = 0;
    std::int32_t Urban = 0;
    std::int32_t Housing = 0;
    double SportLevel = 0.0;
    double OlympicProgress = 0.0;
    std::int32_t OlympicThreshold = 0;
    std::int32_t CultureLevel = 0;
    double MedicineLevel = 0.0;
    double EpidemicProgress = 0.0;
    std::int32_t EpidemicThreshold = 0;
    double PoliceLevel = 0.0;
    double IncidentProgress = 0.0;
    std::int32_t IncidentThreshold = 0;
    double Crime = 0.0;
    double ApparatusLevel = 0.0;
    double CorruptionStart = 0.0;
    std::int32_t EpidemicDeaths = 0;
    std::int32_t EpidemicLeft = 0;
    std::int32_t EpidemicLength = 0;
    std::int32_t EscapeCrime = 0;
    std::int32_t EscapeLeft = 0;
    std::int32_t EscapeLength = 0;
    std::vector<TPredpriatie> Enterprises;
    std::uint8_t NextEnterprise = 0;
    std::uint8_t EnterpriseCount = 0;
    std::string CityName;  // UTF-8, at most 18 characters
    std::array<HistorySeries, HistoryCount> History{};
    std::uint8_t Stage = 0;
    TTally Tally;
    TChronicle Chronicle;

    bool operator==(const TSity&) const = default;
};

// The limits the game keeps on the state.
inline constexpr std::size_t MaxCityNameLength = 18;  // characters

}  // namespace tg
