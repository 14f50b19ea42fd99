#include "state_json.h"

namespace tg::simtool {

namespace {

template <typename T, std::size_t N>
Json CellsToJson(const Cells<T, N>& cells) {
    Json a = Json::array();
    for (const T& v : cells.Data) a.push_back(v);
    return a;
}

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

}  // namespace

Json StateToJson(const TSity& c) {
    Json s;
    s["Year"] = c.Year;
    s["Month"] = c.Month;
    s["Finance"] = c.Finance;
    s["DebtTimer"] = c.DebtTimer;
    s["PollTax"] = c.PollTax;
    s["LandTax"] = c.LandTax;
    s["FlatTax"] = c.FlatTax;
    s["PowerTax"] = c.PowerTax;
    s["GasTax"] = c.GasTax;
    s["WaterTax"] = c.WaterTax;
    s["EducationFund"] = CellsToJson(c.EducationFund);
    s["SportFund"] = CellsToJson(c.SportFund);
    s["CultureFund"] = CellsToJson(c.CultureFund);
    s["PoliceFund"] = CellsToJson(c.PoliceFund);
    s["MedicineFund"] = CellsToJson(c.MedicineFund);
    s["ApparatusFund"] = CellsToJson(c.ApparatusFund);
    s["ImprovementFund"] = CellsToJson(c.ImprovementFund);
    s["BirthFund"] = CellsToJson(c.BirthFund);
    s["CityFund"] = CellsToJson(c.CityFund);
    s["ScienceFastFund"] = CellsToJson(c.ScienceFastFund);
    s["ScienceLongFund"] = CellsToJson(c.ScienceLongFund);
    s["ScienceFastPipe"] = CellsToJson(c.ScienceFastPipe);
    s["ScienceLongPipe"] = CellsToJson(c.ScienceLongPipe);
    s["ScienceFast"] = c.ScienceFast;
    s["ScienceLong"] = c.ScienceLong;
    s["NobelThreshold"] = c.NobelThreshold;
    s["Population"] = c.Population;
    s["Food"] = c.Food;
    s["Urban"] = c.Urban;
    s["Housing"] = c.Housing;
    s["SportLevel"] = c.SportLevel;
    s["OlympicProgress"] = c.OlympicProgress;
    s["OlympicThreshold"] = c.OlympicThreshold;
    s["CultureLevel"] = c.CultureLevel;
    s["MedicineLevel"] = c.MedicineLevel;
    s["EpidemicProgress"] = c.EpidemicProgress;
    s["EpidemicThreshold"] = c.EpidemicThreshold;
    s["PoliceLevel"] = c.PoliceLevel;
    s["IncidentProgress"] = c.IncidentProgress;
    s["IncidentThreshold"] = c.IncidentThreshold;
    s["Crime"] = c.Crime;
    s["ApparatusLevel"] = c.ApparatusLevel;
    s["CorruptionStart"] = c.CorruptionStart;
    s["EpidemicDeaths"] = c.EpidemicDeaths;
    s["EpidemicLeft"] = c.EpidemicLeft;
    s["EpidemicLength"] = c.EpidemicLength;
    s["EscapeCrime"] = c.EscapeCrime;
    s["EscapeLeft"] = c.EscapeLeft;
    s["EscapeLength"] = c.EscapeLength;
    s["Enterprises"] = EnterprisesToJson(c.Enterprises);
    s["NextEnterprise"] = c.NextEnterprise;
    s["EnterpriseCount"] = c.EnterpriseCount;
    s["CityName"] = c.CityName;
    Json history = Json::array();
    for (const HistorySeries& series : c.History) history.push_back(CellsToJson(series));
    s["History"] = std::move(history);
    s["Stage"] = c.Stage;
    s["Tally"] = TallyToJson(c.Tally);
    s["Chronicle"] = ChronicleToJson(c.Chronicle);
    return s;
}

}  // namespace tg::simtool
