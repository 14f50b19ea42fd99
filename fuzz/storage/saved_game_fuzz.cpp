// The saved-game reader on arbitrary bytes. A file it calls intact must hold
// a state the game can run on.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "storage/cp1251_codec.h"
#include "storage/saved_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg;
    static const EnterpriseNameList names = [] {
        EnterpriseNameList n;
        FillEnterpriseNames(n, NameFill::BeforeLoad);
        return n;
    }();
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    TSity city;
    if (!DecodeSavedGame(file, names, city)) return 0;

    const bool sound = city.Enterprises.size() == city.EnterpriseCount && city.EnterpriseCount <= MaxEnterprises &&
                       city.NextEnterprise <= EnterpriseNameCount && city.Stage <= 3 && city.EpidemicLength >= 1 &&
                       city.EscapeLength >= 1 && FirstCharacters(city.CityName, MaxCityNameLength) == city.CityName;
    if (!sound) std::abort();

    // Saving what was loaded must not trip over anything either.
    Generator rng(SystemTimeOfDayMs, size);
    TSity again;
    DecodeSavedGame(EncodeSavedGame(city, rng), names, again);
    return 0;
}
