/*
 * Writes city records as JSON by walking their fields with VisitFields and choosing a Write
 * overload by each field's type. Nested records come back to WriteObject, so the two call each
 * other. Text is only appended; what the string already holds stays.
 */
#include "storage/state_json.h"

#include <type_traits>

#include "storage/json_text.h"
#include "storage/state_fields.h"

namespace tg {

namespace {

// Declared ahead because the general Write below calls it for any type that is neither a string
// nor a number.
template <typename Record>
void WriteObject(std::string& out, const Record& record);

template <typename T>
void Write(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) AppendJsonString(out, value);
    else if constexpr (std::is_arithmetic_v<T>) AppendJsonNumber(out, value);
    else WriteObject(out, value);
}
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
    bool first = true;
    for (const auto& item : list) {
        if (!first) out += ',';
        first = false;
        Write(out, item);
    }
    out += ']';
}
// Without these two overloads the general Write would take the containers for records, and
// VisitFields has no walk for them.
void Write(std::string& out, const std::array<HistorySeries, HistoryCount>& history) { WriteList(out, history); }
void Write(std::string& out, const std::vector<TPredpriatie>& list) { WriteList(out, list); }

template <typename Record>
void WriteObject(std::string& out, const Record& record) {
    out += '{';
    // No comma is added between fields here; that is left to AppendJsonKey.
    state_fields::VisitFields(record, [&out](const char* name, const auto& value) {
        AppendJsonKey(out, name);
        Write(out, value);
    });
    out += '}';
}

}  // namespace

void AppendStateJson(std::string& out, const TSity& city) { WriteObject(out, city); }
void AppendTallyJson(std::string& out, const TTally& tally) { WriteObject(out, tally); }
void AppendChronicleJson(std::string& out, const TChronicle& chronicle) { WriteObject(out, chronicle); }

}  // namespace tg
