// The order of the words in one copy of a saved game, written down once for
// the writer, the reader and the comparison of the second copy. A visitor gets
// each field with its kind:
//   Int   - a 32-bit integer,
//   Byte  - an 8-bit field,
//   Pipe  - a real cell of a science delay line (stored rounded),
//   Level - a real level (stored as a whole number),
//   Enterprises - the enterprise records, which the visitor walks itself.
// City is TSity or const TSity, so one walk serves reading and writing.
#pragma once

#include "sim/city_state.h"
#include "sim/numeric.h"
#include "storage/saved_game_format.h"

namespace tg::saved_game {

template <class Visitor, class Window>
void VisitWindow(Visitor& v, Window& w, Field f) {
    for (std::size_t cell = 1; cell <= w.Size(); ++cell) v.Int(w[cell], f);
}

template <class Visitor, class Pipe>
void VisitPipe(Visitor& v, Pipe& p, Field f) {
    for (std::size_t cell = 1; cell <= p.Size(); ++cell) v.Pipe(p[cell], f);
}

// Calendar, treasury, counters, tax rates and funding windows.
template <class City, class Visitor>
void VisitPolicyFields(City& c, Visitor& v) {
    v.Int(c.Year, Field::Year);
    v.Byte(c.Month, Field::Month);
    v.Int(c.Finance, Field::Finance);
    v.Byte(c.DebtTimer, Field::DebtTimer);
    v.Byte(c.NextEnterprise, Field::NextEnterprise);
    v.Byte(c.EnterpriseCount, Field::EnterpriseCount);
    v.Byte(c.Stage, Field::Stage);

    v.Int(c.PollTax, Field::PollTax);
    v.Int(c.LandTax, Field::LandTax);
    v.Int(c.FlatTax, Field::FlatTax);
    v.Int(c.PowerTax, Field::PowerTax);
    v.Int(c.GasTax, Field::GasTax);
    v.Int(c.WaterTax, Field::WaterTax);

    VisitWindow(v, c.EducationFund, Field::EducationFund);
    VisitWindow(v, c.SportFund, Field::SportFund);
    VisitWindow(v, c.CultureFund, Field::CultureFund);
    VisitWindow(v, c.PoliceFund, Field::PoliceFund);
    VisitWindow(v, c.MedicineFund, Field::MedicineFund);
    VisitWindow(v, c.ApparatusFund, Field::ApparatusFund);
    VisitWindow(v, c.ImprovementFund, Field::ImprovementFund);
    VisitWindow(v, c.BirthFund, Field::BirthFund);
    VisitWindow(v, c.CityFund, Field::CityFund);
    VisitWindow(v, c.ScienceFastFund, Field::ScienceFastFund);
    VisitWindow(v, c.ScienceLongFund, Field::ScienceLongFund);
}

// Science, population, levels, accumulators, epidemic and crime wave.
template <class City, class Visitor>
void VisitIndicatorFields(City& c, Visitor& v) {
    VisitPipe(v, c.ScienceFastPipe, Field::ScienceFastPipe);
    VisitPipe(v, c.ScienceLongPipe, Field::ScienceLongPipe);

    v.Int(c.NobelThreshold, Field::NobelThreshold);
    v.Level(c.ScienceFast, Field::ScienceFast);
    v.Level(c.ScienceLong, Field::ScienceLong);
    v.Int(c.Population, Field::Population);
    v.Int(c.Food, Field::Food);
    v.Int(c.Urban, Field::Urban);
    v.Int(c.Housing, Field::Housing);
    v.Int(c.OlympicThreshold, Field::OlympicThreshold);
    v.Level(c.SportLevel, Field::SportLevel);
    v.Level(c.OlympicProgress, Field::OlympicProgress);

    v.Int(c.CultureLevel, Field::CultureLevel);
    v.Int(c.EpidemicThreshold, Field::EpidemicThreshold);
    v.Level(c.MedicineLevel, Field::MedicineLevel);
    v.Level(c.EpidemicProgress, Field::EpidemicProgress);
    v.Int(c.IncidentThreshold, Field::IncidentThreshold);
    v.Level(c.PoliceLevel, Field::PoliceLevel);
    v.Level(c.IncidentProgress, Field::IncidentProgress);
    v.Level(c.Crime, Field::Crime);
    v.Level(c.ApparatusLevel, Field::ApparatusLevel);
    v.Level(c.CorruptionStart, Field::CorruptionStart);

    v.Int(c.EpidemicDeaths, Field::EpidemicDeaths);
    v.Int(c.EpidemicLeft, Field::EpidemicLeft);
    v.Int(c.EpidemicLength, Field::EpidemicLength);
    v.Int(c.EscapeCrime, Field::EscapeCrime);
    v.Int(c.EscapeLeft, Field::EscapeLeft);
    v.Int(c.EscapeLength, Field::EscapeLength);
}

// Enterprise records, history, running totals and the chronicle.
template <class City, class Visitor>
void VisitRecordFields(City& c, Visitor& v) {
    v.Enterprises(c);  // name index, Founded, MonthsLeft, Income per record

    for (auto& series : c.History) VisitWindow(v, series, Field::History);

    v.Int(c.Tally.TotalPopulation, Field::TotalPopulation);
    v.Int(c.Tally.TotalScience, Field::TotalScience);
    v.Int(c.Tally.TotalCulture, Field::TotalCulture);
    v.Int(c.Tally.TotalSport, Field::TotalSport);
    v.Int(c.Tally.TotalMedicine, Field::TotalMedicine);
    v.Int(c.Tally.CrimeMonths, Field::CrimeMonths);
    v.Byte(c.Tally.NobelCount, Field::NobelCount);
    v.Byte(c.Tally.OlympicCount, Field::OlympicCount);
    v.Byte(c.Tally.EpidemicCount, Field::EpidemicCount);
    v.Byte(c.Tally.TerrorCount, Field::TerrorCount);
    v.Byte(c.Tally.EscapeCount, Field::EscapeCount);

    v.Int(c.Chronicle.PlayMinutes, Field::PlayMinutes);
    v.Int(c.Chronicle.SaveCount, Field::SaveCount);
    v.Int(c.Chronicle.Stage1Year, Field::Stage1Year);
    v.Int(c.Chronicle.Stage2Year, Field::Stage2Year);
    v.Int(c.Chronicle.Stage3Year, Field::Stage3Year);
}

// One copy after its name field, in file order.
template <class City, class Visitor>
void VisitCopyFields(City& c, Visitor& v) {
    VisitPolicyFields(c, v);
    VisitIndicatorFields(c, v);
    VisitRecordFields(c, v);
}

// The multiplier of a field's words: key plus offset, in 32-bit arithmetic as
// the file holds them (a hostile key can make it 0 or negative).
inline std::int32_t Multiplier(std::int32_t key, std::size_t copy, Field f) {
    return Wrap32(std::int64_t{key} + Offset(copy, f));
}

}  // namespace tg::saved_game
