/*
 * Turns the city state, or its tally or chronicle alone, into JSON text appended to the caller's
 * string. The VisitFields overloads pair each listed field with its key; WriteObject runs the one
 * for its record, and Write picks the form of each value by its type. A value that is itself a
 * record goes back to WriteObject, so nesting follows the types.
 */
#include "tools/state_json.h"

#include <type_traits>

#include "tools/json_text.h"

namespace tg::simtool {

namespace {

// The strings are the JSON keys, and the order of the calls is the order of the keys in the
// output. A field that is not listed is left out without a compile error.
template <typename Visit>
void VisitFields(const TTally& t, Visit&& v) {
    v("TotalPopulation", t.TotalPopulation); v("TotalScience", t.TotalScience);
    v("TotalCulture", t.TotalCulture); v("TotalSport", t.TotalSport); v("TotalMedicine", t.TotalMedicine);
    v("CrimeMonths", t.CrimeMonths); v("NobelCount", t.NobelCount); v("OlympicCount", t.OlympicCount);
    v("EpidemicCount", t.EpidemicCount); v("TerrorCount", t.TerrorCount); v("EscapeCount", t.EscapeCount);
}

template <typename Visit>
void VisitFields(const TChronicle& c, Visit&& v) {
    v("PlayMinutes", c.PlayMinutes); v("SaveCount", c.SaveCount); v("Stage1Year", c.Stage1Year);
    v("Stage2Year", c.Stage2Year); v("Stage3Year", c.Stage3Year);
}

template <typename Visit>
void VisitFields(const TPredpriatie& e, Visit&& v) {
    v("Name", e.Name); v("Income", e.Income); v("Founded", e.Founded); v("MonthsLeft", e.MonthsLeft);
}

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

template <typename Record>
void WriteObject(std::string& out, const Record& record);

// T is deduced exactly, so only a std::string takes the first branch. Whatever is neither that nor
// a number needs a VisitFields overload, or the build fails in WriteObject.
template <typename T>
void Write(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) AppendJsonString(out, value);
    else if constexpr (std::is_arithmetic_v<T>) AppendJsonNumber(out, value);
    else WriteObject(out, value);
}
// More specialised than the template above, so overload resolution prefers it for Cells. Three
// cells holding 4, 5 and 6 give [4,5,6].
template <typename T, std::size_t N>
void Write(std::string& out, const Cells<T, N>& cells) {
    out += '[';
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) out += ',';
        AppendJsonNumber(out, cells.Data[i]);
    }
    out += ']';
}
template <typename T>
void WriteList(std::string& out, const T& list) {
    out += '[';
    // A range loop has no index to test, so this flag keeps the comma off the first item; an empty
    // list gives [].
    bool first = true;
    for (const auto& item : list) {
        if (!first) out += ',';
        first = false;
        Write(out, item);
    }
    out += ']';
}
// These two overloads must stand above WriteObject, whose visitor calls Write: without them an
// array or a vector would match the general template and be taken for a record.
void Write(std::string& out, const std::array<HistorySeries, HistoryCount>& history) { WriteList(out, history); }
void Write(std::string& out, const std::vector<TPredpriatie>& list) { WriteList(out, list); }

template <typename Record>
void WriteObject(std::string& out, const Record& record) {
    out += '{';
    // The generic value parameter lets Write be chosen anew for each field's type. No comma is
    // added between fields here; that is left to AppendJsonKey.
    VisitFields(record, [&out](const char* name, const auto& value) {
        AppendJsonKey(out, name);
        Write(out, value);
    });
    out += '}';
}

}  // namespace

// Text already in the string stays in front, so a caller can write a key first and let the object
// follow as its value.
void AppendStateJson(std::string& out, const TSity& city) { WriteObject(out, city); }
void AppendTallyJson(std::string& out, const TTally& tally) { WriteObject(out, tally); }
void AppendChronicleJson(std::string& out, const TChronicle& chronicle) { WriteObject(out, chronicle); }

}  // namespace tg::simtool
