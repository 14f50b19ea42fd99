// A save taken into play: the sequence that the main menu's load and the
// simulator's --load share.
#include <gtest/gtest.h>

#include "sim/policy_inputs.h"
#include "storage/saved_game.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/recording_host.h"

namespace tg {
namespace {

// The order of members matters: fields is built from city, so city has to be declared before it.
// gtest makes a new fixture for each test, so limits and boxes do not carry over.
struct LoadGameIntoPlayTest : ::testing::Test {
    test::TempFolder dir;
    EnterpriseNameList names;
    TSity city;
    PolicyFields fields{city};
    test::RecordingHost host;

    // Saves a separate city and name list, so values found later in the fixture's own city can
    // only have come through the file.
    void WriteSave(const char* name, std::int32_t pollTax, std::int32_t birthFund) {
        EnterpriseNameList saved;
        FillEnterpriseNames(saved, NameFill::NewGame);
        TSity played = test::PlayedCity(saved);
        played.PollTax = pollTax;
        played.BirthFund[5] = birthFund;
        Generator rng;
        ASSERT_TRUE(SaveGame(played, rng, dir.Path(), name));
    }
};

TEST_F(LoadGameIntoPlayTest, ALoadedGameShowsItsRatesAndFundingInTheFields) {
    WriteSave("ok.tgr", 9000, 321);
    fields.Tax(0).SetMaxValue(6);  // what the last game left
    ASSERT_TRUE(LoadGameIntoPlay(city, names, fields, host, dir.Path(), "ok.tgr"));
    EXPECT_TRUE(host.Boxes.empty());
    EXPECT_EQ(city.PollTax, 9000);
    EXPECT_EQ(fields.Field(1).Value(), 9000);  // above the last game's limit, unclamped
    // One above the loaded 9000, not the 10000 that the failed loads below leave behind.
    EXPECT_EQ(fields.Field(1).MaxValue(), 9001);
    EXPECT_EQ(fields.Field(1).Colour(), FieldColour::Green);
    EXPECT_EQ(fields.Field(7).Value(), 321);
    // The names of a load: the eighth is written as the load path has it.
    ASSERT_EQ(names.size(), EnterpriseNameCount);
    // The save was made with the new-game names, where this one is "Авто концерн", so the spelling
    // shows that the list is filled by the load path.
    EXPECT_EQ(names[7], "Авто канцерн");
}

TEST_F(LoadGameIntoPlayTest, AFailedLoadLeavesTheFieldsWithTheRaisedLimit) {
    test::WriteAll(dir / "bad.tgr", "abc");
    // The limits go up to 10000 before the load can fail and stay there, while the value 3 must
    // survive.
    for (int i = 0; i < TaxFieldCount; ++i) fields.Tax(i).SetValue(3);
    const Outcome r = LoadGameIntoPlay(city, names, fields, host, dir.Path(), "bad.tgr");
    EXPECT_EQ(r.Kind, Fault::Damaged);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{std::string(DamagedSaveMessage)});
    for (int i = 0; i < TaxFieldCount; ++i) {
        EXPECT_EQ(fields.Tax(i).MaxValue(), 10000) << i;
        EXPECT_EQ(fields.Tax(i).Value(), 3) << i;
    }
}

TEST_F(LoadGameIntoPlayTest, AMissingFileIsToldAndTheFieldsKeepTheirValues) {
    // One field is enough of a marker here: the file cannot even be opened, yet the raised limit
    // shows in this case too.
    fields.Tax(2).SetValue(4);
    const Outcome r = LoadGameIntoPlay(city, names, fields, host, dir.Path(), "gone.tgr");
    EXPECT_EQ(r.Kind, Fault::Missing);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Не удалось открыть файл сохранения «gone.tgr»: нет такого файла."});
    EXPECT_EQ(fields.Tax(2).Value(), 4);
    EXPECT_EQ(fields.Tax(2).MaxValue(), 10000);
}

}  // namespace
}  // namespace tg
