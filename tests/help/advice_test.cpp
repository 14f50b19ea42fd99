// The help window is the player's only guide, so its advice must be true:
// from a saved game where a topic comes up, a player who does what the topic
// says must end better, on what the topic is about, than one who does not.
// Each case plays both courses through the real month step with the same
// fixed generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "help/help_topic_file.h"
#include "sim/city_state.h"
#include "sim/game_context.h"
#include "sim/help_topic_choice.h"
#include "sim/month_step.h"
#include "sim/policy_inputs.h"
#include "sim/random.h"
#include "sim/string_concat_warning.h"
#include "storage/file_read.h"
#include "storage/game_options.h"
#include "storage/saved_game.h"
#include "tests/support/recording_host.h"

namespace tg {
namespace {

const std::filesystem::path FixtureFolder = TG_ADVICE_FIXTURES;
const std::filesystem::path HelpFile = TG_HELP_FILE;

// The spin fields by their labels on the game screen.
enum Field : int {
    PollTax = 1, LandTax, FlatTax, PowerTax, GasTax, WaterTax,
    Birth, City, Education, Sport, Culture, Police, Medicine, Apparatus, Improvement, ScienceFast, ScienceLong
};

// A value typed into a field before every month of the course. A tax typed
// above its rate rises by one a month, as the game allows.
struct Setting {
    int Field;
    std::int32_t Value;
};

struct Indicator {
    const char* Name;
    std::function<double(const TSity&)> Read;
    bool LowerIsBetter;
};

const Indicator Finance{"treasury", [](const TSity& c) { return c.Finance; }, false};
const Indicator Crime{"crime", [](const TSity& c) { return c.Crime; }, true};
const Indicator Corruption{"corruption", [](const TSity& c) { return c.History[HistCorruption][12]; }, true};
const Indicator Population{"population", [](const TSity& c) { return c.Population; }, false};
const Indicator Food{"food", [](const TSity& c) { return c.Food; }, false};

struct AdviceCase {
    const char* Name;
    const char* Fixture;        // in tests/fixtures/advice
    std::uint8_t Topic;
    int Lead;                   // months played as saved first: the event of the topic happens in them
    const char* Says;           // the words of the advice in the topic's text
    std::vector<Setting> Advice;
    std::vector<Setting> Otherwise;  // empty: the player changes nothing
    Indicator About;
    int Horizon;                // months after the lead
};

// Names the case in a failure, instead of its bytes.
void PrintTo(const AdviceCase& c, std::ostream* os) { *os << c.Name; }

std::vector<Setting> AllTaxes(std::int32_t value) {
    return {{PollTax, value}, {LandTax, value}, {FlatTax, value}, {PowerTax, value}, {GasTax, value}, {WaterTax, value}};
}

std::vector<AdviceCase> AdviceCases() {
    // The saves' own policies:
    //   debt, corruption, nofood: taxes 5 2 2 2 2 1; Рождение 10, Город 1, Образование 5, Спорт 5,
    //     Культура 5, Полиция 10, Медицина 5, Гос. аппарат 10, Градоустройство 1, науки 1 и 1;
    //   epidemic: taxes 12 6 6 6 6 6; 10, 1, 2, 2, 5, 10, 0, 30, 2, 1, 1;
    //   crime: taxes 11 8 8 8 8 7; 10, 1, 2, 2, 5, 0, 0, 30, 2, 1, 1.
    const std::vector<Setting> debtServicesHalved = {{Birth, 5}, {Education, 2}, {Sport, 2}, {Culture, 2},
                                                     {Police, 5}, {Medicine, 2}, {Apparatus, 5}, {Improvement, 0},
                                                     {ScienceFast, 0}, {ScienceLong, 0}};
    const std::vector<Setting> crimeServicesHalved = {{Birth, 5}, {Education, 1}, {Sport, 1}, {Culture, 2},
                                                      {Apparatus, 15}, {Improvement, 1}, {ScienceFast, 0},
                                                      {ScienceLong, 0}};
    return {
        {"DebtRaiseTaxes", "debt.tgr", 18, 0, "Поднимайте налоги", AllTaxes(99), {}, Finance, 6},
        {"DebtCityLineCutAtOnce", "debt.tgr", 18, 0, "Статью Город можно урезать сразу", {{City, 0}}, {}, Finance, 6},
        {"DebtServicesNotCut", "debt.tgr", 18, 0, "Не урезайте службы", {}, debtServicesHalved, Crime, 1},
        {"DebtServicesNotCutPeople", "debt.tgr", 18, 0, "Не урезайте службы", {}, debtServicesHalved, Population, 6},
        {"CorruptionApparatus", "corruption.tgr", 8, 0, "Поднимите Гос. аппарат", {{Apparatus, 30}}, {}, Corruption, 6},
        {"CorruptionApparatusNotCulture", "corruption.tgr", 8, 0, "Культура сейчас почти не поможет",
         {{Apparatus, 30}}, {{Culture, 25}}, Corruption, 6},
        {"NoFoodApparatus", "nofood.tgr", 2, 0, "Поднимите Гос. аппарат", {{Apparatus, 30}}, {}, Food, 13},
        {"NoFoodApparatusNotCulture", "nofood.tgr", 2, 0, "Поднимите Гос. аппарат", {{Apparatus, 30}},
         {{Culture, 25}}, Food, 13},
        {"NoFoodKeepPeopleOnTheLand", "nofood.tgr", 2, 0, "Придержите статью Город", {{City, 0}}, {}, Food, 13},
        {"EpidemicBirth", "epidemic.tgr", 1, 1, "Рождение", {{Birth, 50}}, {}, Population, 6},
        {"EpidemicBirthNotCityLine", "epidemic.tgr", 1, 1, "Рождение", {{Birth, 50}}, {{City, 50}}, Population, 6},
        {"EpidemicLowerTaxes", "epidemic.tgr", 1, 1, "Снизьте налоги",
         {{PollTax, 6}, {LandTax, 3}, {FlatTax, 3}, {PowerTax, 3}, {GasTax, 3}, {WaterTax, 3}}, {}, Population, 6},
        {"CrimePolice", "crime.tgr", 9, 0, "Поднимите Полицию", {{Police, 20}}, {}, Crime, 1},
        {"CrimeServicesNotCut", "crime.tgr", 9, 0, "Не урезайте расходы на службы", {}, crimeServicesHalved,
         Population, 3},
    };
}

// Draws the same number whatever the range: the first or the last choice.
class FixedDraw final : public RandomSource {
public:
    explicit FixedDraw(bool last) : last_(last) {}
    std::int32_t Random(std::int32_t n) override { return n <= 0 ? 0 : (last_ ? n - 1 : 0); }
    void Reseed() override {}

private:
    bool last_;
};

// One course of play from a fixture, as the main menu's load path starts it.
struct Course {
    TSity City;
    EnterpriseNameList Names;
    GameOptions Options;
    test::RecordingHost Host;
    Generator Rng{[] { return 43'200'000u; }, 20'251'900u};
    PolicyFields Fields{City};
    GameContext Context{City, Fields, Names, Options.AutoSaveOn, Host, Rng};

    explicit Course(const std::string& fixture) {
        FillEnterpriseNames(Names, NameFill::BeforeLoad);
        const FileBytes file = ReadFileHead(FixtureFolder / fixture, 1 << 20);
        Loaded = file.Outcome && DecodeSavedGame(file.Bytes, Names, City);
        ShowPolicyInFields(Fields, City, 10000);
    }

    void Play(int months, const std::vector<Setting>& settings) {
        for (int m = 0; m < months; ++m) {
            for (const Setting& s : settings) Fields.Field(s.Field).Type(std::to_string(s.Value));
            MonthStep(Context);
        }
    }

    bool Loaded = false;
};

TG_GCC12_RESTRICT_OFF
std::string TopicText(std::uint8_t topic) {
    std::string text;
    for (const HelpParagraph& p : LoadHelpTopic(HelpFile, topic)) text += p.Text + "\n";
    // A non-breaking space reads as a space.
    for (std::size_t at; (at = text.find("\u00A0")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
}
TG_GCC12_RESTRICT_ON

class Advice : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(Advice, TheTopicComesUpOnTheFixture) {
    const AdviceCase& c = GetParam();
    Course course(c.Fixture);
    ASSERT_TRUE(course.Loaded) << c.Fixture;
    if (c.Lead == 0) {
        // The topic's alarm is the only one: every draw of the topic choice gives it.
        FixedDraw first(false), last(true);
        EXPECT_EQ(CountNumberDHelp(course.City, first), c.Topic);
        EXPECT_EQ(CountNumberDHelp(course.City, last), c.Topic);
    } else {
        course.Play(c.Lead, {});
        EXPECT_NE(std::find(course.Host.HelpTopics.begin(), course.Host.HelpTopics.end(), c.Topic),
                  course.Host.HelpTopics.end());
    }
}

TEST_P(Advice, TheTopicSaysIt) {
    const AdviceCase& c = GetParam();
    EXPECT_NE(TopicText(c.Topic).find(c.Says), std::string::npos) << "topic " << int(c.Topic) << ": " << c.Says;
}

TEST_P(Advice, FollowingItEndsBetter) {
    const AdviceCase& c = GetParam();
    Course followed(c.Fixture), ignored(c.Fixture);
    ASSERT_TRUE(followed.Loaded && ignored.Loaded) << c.Fixture;
    followed.Play(c.Lead, {});
    ignored.Play(c.Lead, {});
    followed.Play(c.Horizon, c.Advice);
    ignored.Play(c.Horizon, c.Otherwise);
    const double a = c.About.Read(followed.City);
    const double b = c.About.Read(ignored.City);
    if (c.About.LowerIsBetter)
        EXPECT_LT(a, b) << c.About.Name << " after " << c.Horizon << " months";
    else
        EXPECT_GT(a, b) << c.About.Name << " after " << c.Horizon << " months";
}

INSTANTIATE_TEST_SUITE_P(Topics, Advice, ::testing::ValuesIn(AdviceCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace tg
