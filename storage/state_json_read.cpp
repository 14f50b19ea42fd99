/*
 * Fills a city state from parsed JSON and refuses anything that does not match it exactly. Reader
 * walks the same field list as the writer, looks each name up in the object and picks a Read
 * overload by the field's type; nested records go back through Object. The first failure is kept
 * in the reader and handed out by ReadStateJson. Keys are found by name, so their order does not
 * matter.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <type_traits>

#include "storage/city_name.h"
#include "storage/json_whole.h"
#include "storage/state_fields.h"
#include "storage/state_json.h"

namespace tg {

namespace {

using Json = nlohmann::json;

// An enterprise's name is one of the game's twenty; anything this long is not.
constexpr std::size_t MaxEnterpriseNameBytes = 64;

class Reader {
public:
    // The first field that failed, and why.
    const Outcome& Problem() const { return failure_; }

    template <typename Record>
    bool Object(const Json& json, Record& record, const char* what) {
        if (!json.is_object()) return Fail(what, "is not an object");
        std::size_t seen = 0;
        bool ok = true;
        state_fields::VisitFields(record, [&](const char* name, auto& value) {
            // The walk cannot be stopped, so after a failure the remaining fields are passed over.
            // This keeps the first reason: a gap inside "Tally" is reported under the inner
            // field's name.
            if (!ok) return;
            const auto item = json.find(name);
            if (item == json.end()) {
                ok = Fail(name, "is missing");
                return;
            }
            ++seen;
            ok = Read(*item, value, name);
        });
        // Every field was found by now, so a larger object must hold unknown keys: a "Tally" with
        // 12 keys against its 11 fields fails here.
        if (ok && seen != json.size()) return Fail(what, "has fields the state does not have");
        return ok;
    }

private:
    bool Fail(const char* name, const char* why) {
        failure_ = Failure(Fault::Damaged, std::string("\"") + name + "\" " + why);
        return false;
    }

    template <typename T>
        requires std::is_integral_v<T>
    bool Read(const Json& json, T& value, const char* name) {
        // A number written with a fraction part, such as 5.0, is refused even though its value is
        // whole.
        if (!json.is_number_integer()) return Fail(name, "is not a whole number");
        const std::optional<T> n = WholeNumberOf<T>(json);
        if (!n) return Fail(name, "is out of range");
        value = *n;
        return true;
    }
    // A whole number is accepted for a real field, so 5 and 5.0 both read as 5.
    bool Read(const Json& json, double& value, const char* name) {
        if (!json.is_number()) return Fail(name, "is not a number");
        value = json.get<double>();
        if (!std::isfinite(value)) return Fail(name, "is not finite");
        return true;
    }
    bool Read(const Json& json, std::string& value, const char* name) {
        if (!json.is_string()) return Fail(name, "is not a string");
        value = json.get<std::string>();
        // Both kinds of string have the same type, so only the field's name tells which rule
        // applies.
        if (std::string_view(name) == "CityName") {
            if (CityNameProblem(value)) return Fail(name, "is not a city name");
        } else if (value.size() > MaxEnterpriseNameBytes) {
            return Fail(name, "is too long");
        }
        return true;
    }
    template <typename T, std::size_t N>
    bool Read(const Json& json, Cells<T, N>& cells, const char* name) {
        if (!json.is_array() || json.size() != N) return Fail(name, "is not an array of the right length");
        // Cells are read under the array's own name, so a bad cell is reported without its index.
        for (std::size_t i = 0; i < N; ++i)
            if (!Read(json[i], cells.Data[i], name)) return false;
        return true;
    }
    bool Read(const Json& json, std::array<HistorySeries, HistoryCount>& history, const char* name) {
        if (!json.is_array() || json.size() != HistoryCount) return Fail(name, "is not an array of the right length");
        for (std::size_t i = 0; i < HistoryCount; ++i)
            if (!Read(json[i], history[i], name)) return false;
        return true;
    }
    bool Read(const Json& json, std::vector<TPredpriatie>& list, const char* name) {
        if (!json.is_array() || json.size() > MaxEnterprises) return Fail(name, "is not a list of enterprises");
        // The size was checked first, so the input cannot make this list larger than
        // MaxEnterprises. Fresh entries replace whatever the list held before.
        list.assign(json.size(), TPredpriatie{});
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!Object(json[i], list[i], name)) return false;
        return true;
    }
    // Takes the nested records; strings, cells, the history and the list of enterprises have
    // closer-fitting overloads above, although they are classes too.
    template <typename Record>
        requires std::is_class_v<Record>
    bool Read(const Json& json, Record& record, const char* name) {
        return Object(json, record, name);
    }

    Outcome failure_;
};

}  // namespace

// Fields are stored as they are read, so a caller that must keep its state on failure should pass
// a separate one.
Outcome ReadStateJson(const nlohmann::json& object, TSity& city) {
    Reader reader;
    if (reader.Object(object, city, "state")) return Outcome{};
    return reader.Problem();
}

}  // namespace tg
