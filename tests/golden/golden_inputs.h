// What the committed golden files hold, and the draws they were written
// with. The generator writes the files from these; the golden-file tests
// read the committed files back and write them again with the same draws, so
// a changed layout, key or constant shows as changed bytes.
#pragma once

#include <cstdint>
#include <string>

#include "sim/city_state.h"
#include "sim/random.h"
#include "storage/high_scores.h"
#include "storage/game_options.h"

namespace tg::golden {

// A fixed sequence of draws: a 64-bit LCG, never the clock, so the files
// come out the same on every machine and at every hour. A reseed is counted
// and changes nothing.
class FixedDraws final : public RandomSource {
public:
    explicit FixedDraws(std::uint64_t start) : state_(start) {}
    std::int32_t Random(std::int32_t n) override {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        if (n <= 0) return 0;
        return static_cast<std::int32_t>((state_ >> 33) % static_cast<std::uint64_t>(n));
    }
    void Reseed() override { ++Reseeds; }
    int Reseeds = 0;

private:
    std::uint64_t state_;
};

// The start of the draws of each file.
inline constexpr std::uint64_t NewGameDraws = 11, MidGameDraws = 23, TableDraws = 37, RecordDraws = 41;

inline constexpr const char* NewGameFile = "new_game.tgr";
inline constexpr const char* MidGameFile = "mid_game.tgr";
inline constexpr const char* TableFile = "Top7.top";
inline constexpr const char* RecordFile = "record.txt";
inline constexpr const char* OptionsFile = "Option.txt";

// A city in 1931 with three enterprises and every field of its own. The
// levels are whole numbers: a save keeps only their whole part.
inline TSity MidGameCity(const EnterpriseNameList& names) {
    TSity c;
    c.Year = 1931; c.Month = 7; c.Finance = -2750; c.DebtTimer = 8;
    c.PollTax = 4; c.LandTax = 6; c.FlatTax = 5; c.PowerTax = 2; c.GasTax = 3; c.WaterTax = 1;
    std::int32_t v = 10;
    for (FundWindow* w : {&c.EducationFund, &c.SportFund, &c.CultureFund, &c.PoliceFund, &c.MedicineFund,
                          &c.ApparatusFund, &c.ImprovementFund, &c.BirthFund, &c.CityFund,
                          &c.ScienceFastFund, &c.ScienceLongFund}) {
        for (std::size_t cell = 1; cell <= 5; ++cell) (*w)[cell] = v++;
    }
    for (std::size_t cell = 1; cell <= 5; ++cell) c.ScienceFastPipe[cell] = 100.0 + static_cast<double>(cell);
    for (std::size_t cell = 1; cell <= 25; ++cell) c.ScienceLongPipe[cell] = 200.0 + static_cast<double>(cell);
    c.ScienceFast = 812; c.ScienceLong = 4410; c.NobelThreshold = 16000;
    c.Population = 1312; c.Food = 77120; c.Urban = 901; c.Housing = 950;
    c.SportLevel = 14; c.OlympicProgress = 3217; c.OlympicThreshold = 10000; c.CultureLevel = 31;
    c.MedicineLevel = 22; c.EpidemicProgress = 1402; c.EpidemicThreshold = 2500;
    c.PoliceLevel = 17; c.IncidentProgress = 6620; c.IncidentThreshold = 8000; c.Crime = 37;
    c.ApparatusLevel = 41; c.CorruptionStart = 12;
    c.EpidemicDeaths = 0; c.EpidemicLeft = 0; c.EpidemicLength = 27;
    c.EscapeCrime = 140; c.EscapeLeft = 6; c.EscapeLength = 21;
    c.NextEnterprise = 9; c.EnterpriseCount = 3;
    c.Enterprises = {{names[6], -90, 1921, 40}, {names[7], 60, 1925, 33}, {names[8], 210, 1929, 26}};
    c.CityName = "Тихий Дол";
    for (std::size_t s = 0; s < HistoryCount; ++s) {
        for (std::size_t cell = 1; cell <= 12; ++cell) c.History[s][cell] = static_cast<std::int32_t>(100 * s + 3 * cell);
    }
    c.Stage = 2;
    c.Tally = {1234567, 40321, 5120, 9876, 7654, 3, 2, 1, 4, 0, 2};
    c.Chronicle = {611, 4, 1911, 1927, TChronicle::NotReached};
    return c;
}

inline constexpr const char* NewGameCityName = "Новоград";

// A full table: seven rows, Cyrillic and Latin texts, the 18-character limit.
inline HighScoreTable FullTable() {
    return {{
        {"Тихоград", "mer@tikhograd.ru", 9120},
        {"Верхние Пеньки", "mer@tikhograd.ru", 4410},
        {"Озёрск", "ozersk@mail.example", 2205},
        {"Ivanovo", "ivan@example.org", 1500},
        {"Ёлкино-на-Волге-18", "mer@tikhograd.ru", 612},
        {"Дол", "d@d.d", 87},
        {"Град", "mer@tikhograd.ru", -40},
    }};
}

// The record file of a finished game.
inline constexpr const char* RecordCity = "Тихий Дол";
inline constexpr std::int32_t RecordScore = 612;
inline constexpr std::uint8_t RecordStage = 2;
inline TTally RecordTally() { return {1234567, 40321, 5120, 9876, 7654, 3, 2, 1, 4, 0, 2}; }
inline TChronicle RecordChronicle() { return {611, 4, 1911, 1927, TChronicle::NotReached}; }

// Options that differ from one another and from the shipped file.
inline GameOptions SomeOptions() {
    GameOptions o;
    o.MusicOn = 1; o.GraphicsOn = 0; o.AutoSaveOn = 1; o.SoundCard = 0; o.DynamicHelpOn = 1;
    o.MusicCount = 12; o.AutoStepSpeed = 3;
    return o;
}

}  // namespace tg::golden
