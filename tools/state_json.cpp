#include "tools/state_json.h"

namespace tg::simtool {

namespace {

Json TallyToJson(const TTally& t) {
    return Json{{"TotalPopulation", t.TotalPopulation}, {"TotalScience", t.TotalScience},
                {"TotalCulture", t.TotalCulture},       {"TotalSport", t.TotalSport},
                {"TotalMedicine", t.TotalMedicine},     {"CrimeMonths", t.CrimeMonths},
                {"NobelCount", t.NobelCount},           {"OlympicCount", t.OlympicCount},
                {"EpidemicCount", t.EpidemicCount},     {"TerrorCount", t.TerrorCount},
                {"EscapeCount", t.EscapeCount}};
}

Json ChronicleToJson(const TChronicle& c) {
    return Json{{"PlayMinutes", c.PlayMinutes}, {"SaveCount", c.SaveCount}, {"Stage1Year", c.Stage1Year},
                {"Stage2Year", c.Stage2Year},   {"Stage3Year", c.Stage3Year}};
}

Json EnterprisesToJson(const std::vector<TPredpriatie>& list) {
    Json a = Json::array();
    for (const TPredpriatie& e : list)
        a.push_back({{"Name", e.Name}, {"Income", e.Income}, {"Founded", e.Founded}, {"MonthsLeft", e.MonthsLeft}});
    return a;
}

// Writes a value into a JSON slot, reusing the slot's storage where it can.
template <typename T>
void Put(Json& slot, const T& value) {
    slot = value;
}
template <typename T, std::size_t N>
void Put(Json& slot, const Cells<T, N>& cells) {
    if (!slot.is_array() || slot.size() != N) slot = Json::array();
    for (std::size_t i = 0; i < N; ++i) {
        if (i < slot.size()) slot[i] = cells.Data[i];
        else slot.push_back(cells.Data[i]);
    }
}
void Put(Json& slot, const std::array<HistorySeries, HistoryCount>& history) {
    if (!slot.is_array() || slot.size() != HistoryCount) slot = Json::array({});
    for (std::size_t s = 0; s < HistoryCount; ++s) {
        if (s >= slot.size()) slot.push_back(Json::array());
        Put(slot[s], history[s]);
    }
}
void Put(Json& slot, const std::vector<TPredpriatie>& list) { slot = EnterprisesToJson(list); }
void Put(Json& slot, const TTally& t) { slot = TallyToJson(t); }
void Put(Json& slot, const TChronicle& c) { slot = ChronicleToJson(c); }

// Every field of the record in declaration order, the one list of them.
template <typename Visit>
void VisitFields(const TSity& c, Visit&& v) {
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
    v("EnterpriseCount", c.EnterpriseCount); v("CityName", c.CityName); v("History", c.History);
    v("Stage", c.Stage); v("Tally", c.Tally); v("Chronicle", c.Chronicle);
}

}  // namespace

Json StateToJson(const TSity& c) {
    Json s = Json::object();
    VisitFields(c, [&s](const char* name, const auto& value) { Put(s[name], value); });
    return s;
}

void UpdateStateJson(Json& state, const TSity& c) {
    if (!state.is_object() || state.empty()) {
        state = StateToJson(c);
        return;
    }
    // The object holds the fields in visiting order, so walk the two together.
    auto slot = state.begin();
    VisitFields(c, [&slot](const char*, const auto& value) { Put(*slot++, value); });
}

}  // namespace tg::simtool
