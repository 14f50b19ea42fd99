#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hall/pages/pages.h"
#include "tests/hall/pages/sample_entries.h"

namespace tg::hall {
namespace {

TEST(HallTopJson, EachEntryHasItsFieldsInTheOrderGiven) {
    RankedEntry second = test::SampleEntry(9, 2, test::QuotedCity, 900);
    second.Entry.Stage = 3;
    second.Entry.StageYears = {1905, 1940, 1990};
    const nlohmann::json top = nlohmann::json::parse(TopJson({test::SampleEntry(4, 1, "Иван-град", 1200), second}));
    ASSERT_TRUE(top.is_array());
    ASSERT_EQ(top.size(), 2u);
    const nlohmann::json expected = {
        {"place", 2},          {"id", 9},          {"city", test::QuotedCity},
        {"score", 900},        {"stage", 3},       {"stage_years", {1905, 1940, 1990}},
        {"nobel", 3},          {"olympic", 4},     {"epidemics", 5},
        {"attacks", 6},        {"escapes", 7},     {"crime_months", 17},
        {"accepted_at", "2025-12-19T11:37:12Z"}, {"address", "/game/9"},
        {"luck", nullptr},     {"score_without_luck", nullptr},
    };
    EXPECT_EQ(top[1], expected);
    EXPECT_EQ(top[0].at("city"), "Иван-град");
    EXPECT_EQ(top[0].at("place"), 1);
    EXPECT_EQ(top[0].at("address"), "/game/4");
}

TEST(HallTopJson, AnEmptyHallIsAnEmptyArray) { EXPECT_EQ(TopJson({}), "[]"); }

}  // namespace
}  // namespace tg::hall
