// Every field of the city record under its JSON name, the one list of them:
// the state's JSON is written and read back through these walks. A record
// may be const (writing) or not (reading).
#pragma once

#include <concepts>
#include <type_traits>

#include "sim/city_state.h"

namespace tg::state_fields {

// The constraint lets one template take a const or a changeable record and keeps the overloads
// apart; without it each would match any record. The visitor gets the field itself by reference,
// which is how the JSON reader fills it in. It cannot end the walk early and has to ignore the
// remaining calls itself.
template <typename Tally, typename Visit>
    requires std::same_as<std::remove_const_t<Tally>, TTally>
void VisitFields(Tally& t, Visit&& v) {
    // Names must be unique within a record: the reader counts its visits and compares the count
    // with the number of keys in the JSON object.
    v("TotalPopulation", t.TotalPopulation); v("TotalScience", t.TotalScience);
    v("TotalCulture", t.TotalCulture); v("TotalSport", t.TotalSport); v("TotalMedicine", t.TotalMedicine);
    v("CrimeMonths", t.CrimeMonths); v("NobelCount", t.NobelCount); v("OlympicCount", t.OlympicCount);
    v("EpidemicCount", t.EpidemicCount); v("TerrorCount", t.TerrorCount); v("EscapeCount", t.EscapeCount);
}

template <typename Chronicle, typename Visit>
    requires std::same_as<std::remove_const_t<Chronicle>, TChronicle>
void VisitFields(Chronicle& c, Visit&& v) {
    // AppendChronicleJson uses this same walk, so its text matches the "Chronicle" object inside
    // the whole state's JSON.
    v("PlayMinutes", c.PlayMinutes); v("SaveCount", c.SaveCount); v("Stage1Year", c.Stage1Year);
    v("Stage2Year", c.Stage2Year); v("Stage3Year", c.Stage3Year);
}

template <typename Firm, typename Visit>
    requires std::same_as<std::remove_const_t<Firm>, TPredpriatie>
void VisitFields(Firm& e, Visit&& v) {
    // The compact form leaves the names out and puts four length bytes before a string, so the end
    // of Name cannot be confused with the start of Income.
    v("Name", e.Name); v("Income", e.Income); v("Founded", e.Founded); v("MonthsLeft", e.MonthsLeft);
}

// Every field of the record in declaration order, the one list of them.
template <typename City, typename Visit>
    requires std::same_as<std::remove_const_t<City>, TSity>
void VisitFields(City& c, Visit&& v) {
    // The order here decides the bytes of both the JSON and the compact form, so moving a line
    // changes both digests of an unchanged state. A new name makes the reader refuse JSON written
    // before it as missing a field. The saved-game file has its own order in saved_game::Field.
    v("Year", c.Year); v("Month", c.Month); v("Finance", c.Finance); v("DebtTimer", c.DebtTimer);
    v("PollTax", c.PollTax); v("LandTax", c.LandTax); v("FlatTax", c.FlatTax);
    v("PowerTax", c.PowerTax); v("GasTax", c.GasTax); v("WaterTax", c.WaterTax);
    v("EducationFund", c.EducationFund); v("SportFund", c.SportFund); v("CultureFund", c.CultureFund);
    v("PoliceFund", c.PoliceFund); v("MedicineFund", c.MedicineFund); v("ApparatusFund", c.ApparatusFund);
    v("ImprovementFund", c.ImprovementFund); v("BirthFund", c.BirthFund); v("CityFund", c.CityFund);
    v("ScienceFastFund", c.ScienceFastFund); v("ScienceLongFund", c.ScienceLongFund);
    v("ScienceFastPipe", c.ScienceFastPipe); v("ScienceLongPipe", c.ScienceLongPipe);
    v("ScienceFast", c.ScienceFast); v("ScienceLong", c.ScienceLong);
    v("NobelThreshold", c.NobelThreshold); v("Population", c.Population); v("Food", c.Food);
    v("Urban", c.Urban); v("Housing", c.Housing); v("SportLevel", c.SportLevel);
    v("OlympicProgress", c.OlympicProgress); v("OlympicThreshold", c.OlympicThreshold);
    v("CultureLevel", c.CultureLevel); v("MedicineLevel", c.MedicineLevel);
    v("EpidemicProgress", c.EpidemicProgress); v("EpidemicThreshold", c.EpidemicThreshold);
    v("PoliceLevel", c.PoliceLevel); v("IncidentProgress", c.IncidentProgress);
    v("IncidentThreshold", c.IncidentThreshold); v("Crime", c.Crime); v("ApparatusLevel", c.ApparatusLevel);
    v("CorruptionStart", c.CorruptionStart); v("EpidemicDeaths", c.EpidemicDeaths);
    v("EpidemicLeft", c.EpidemicLeft); v("EpidemicLength", c.EpidemicLength);
    v("EscapeCrime", c.EscapeCrime); v("EscapeLeft", c.EscapeLeft); v("EscapeLength", c.EscapeLength);
    v("Enterprises", c.Enterprises); v("NextEnterprise", c.NextEnterprise);
    // The reader picks the city name rule by comparing with the text "CityName"; under another
    // name the field would only get the length limit meant for enterprise names.
    v("EnterpriseCount", c.EnterpriseCount); v("CityName", c.CityName); v("History", c.History);
    // Tally and Chronicle are handed over whole; the visitor has to walk into them through their
    // own overloads.
    v("Stage", c.Stage); v("Tally", c.Tally); v("Chronicle", c.Chronicle);
}

}  // namespace tg::state_fields
