// The whole state of one game, and the game-wide values that live beside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tg {

// A window of the last five months of one funding line; Cell(5) is the newest.
// Cells are numbered from 1 as the game's rules count them.
template <typename T, std::size_t N>
struct Cells {
    std::array<T, N> Data{};
    T& operator[](std::size_t cell) { return Data[cell - 1]; }
    const T& operator[](std::size_t cell) const { return Data[cell - 1]; }
    static constexpr std::size_t Size() { return N; }
    void Fill(T value) { Data.fill(value); }
    bool operator==(const Cells&) const = default;
};

using FundWindow = Cells<std::int32_t, 5>;
using HistorySeries = Cells<std::int32_t, 12>;

// One enterprise founded by investors.
struct TPredpriatie {
    std::string Name;  // UTF-8
    std::int32_t Income = 0;
    std::int32_t Founded = 0;
    std::int32_t MonthsLeft = 0;
    bool operator==(const TPredpriatie&) const = default;
};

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

// The ten graphs of the game screen, in series order.
enum HistoryIndex : std::size_t {
    HistPopulation, HistUrban, HistCrime, HistPolice, HistScience,
    HistSport, HistMedicine, HistCulture, HistCorruption, HistFood,
    HistoryCount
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
inline constexpr std::size_t MaxEnterprises = 4;
inline constexpr std::size_t EnterpriseNameCount = 20;
inline constexpr std::size_t MaxCityNameLength = 18;  // characters
inline constexpr std::int32_t LastYear = 2024;

// The enterprise names handed out in list order, each once per game. The
// new game and the load path fill the eighth name differently.
using EnterpriseNameList = std::array<std::string, EnterpriseNameCount>;
enum class NameFill { NewGame, BeforeLoad };
void FillEnterpriseNames(EnterpriseNameList& names, NameFill fill);

// The eight option bytes, in their stored order.
struct GameOptions {
    std::uint8_t SoundCard = 0;
    std::uint8_t MusicOn = 0;
    std::uint8_t GraphicsOn = 0;
    std::uint8_t AutoSaveOn = 0;
    std::uint8_t MusicCount = 0;
    std::uint8_t AutoStepOn = 0;
    std::uint8_t AutoStepSpeed = 0;
    std::uint8_t DynamicHelpOn = 0;
    bool operator==(const GameOptions&) const = default;
};

// Auto-turn interval for the chosen speed: 500, 1000 or 1500 ms.
inline int AutoTurnIntervalMs(const GameOptions& o) { return 500 + 500 * o.AutoStepSpeed; }

}  // namespace tg
