// The chronicle's history: the months and events of real month steps.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "sim/messages.h"
#include "storage/chronicle_history.h"
#include "tests/sim/test_game.h"

namespace tg::test {

namespace {

using K = ChronicleEventKind;

// Plays months into a history as the replay does: the state after each step
// and the boxes that step showed.
struct Chronicled {
    TestGame Game;
    ChronicleHistory History;

    Chronicled() { History.Start(Game.City); }
    void Step(int months = 1) {
        for (int i = 0; i < months; ++i) {
            Game.Host.Boxes.clear();
            Game.Step();
            History.AddMonth(Game.City, Game.Host.Texts());
        }
    }
};

// Answers each range with a fixed draw: an investor's 3 of 8, 0 for the rest.
class RangeRandom : public RandomSource {
public:
    std::map<std::int32_t, std::int32_t> Answers;
    std::int32_t Random(std::int32_t n) override {
        const auto it = Answers.find(n);
        return it == Answers.end() ? 0 : it->second;
    }
    void Reseed() override {}
};

std::vector<K> Kinds(const ChronicleHistory& h) {
    std::vector<K> kinds;
    for (const ChronicleEvent& e : h.Events()) kinds.push_back(e.Kind);
    return kinds;
}

}  // namespace

TEST(ChronicleHistory, EachMonthKeepsItsDateAndTheValuesOfItsState) {
    Chronicled c;
    c.Step(13);
    const auto& months = c.History.Months();
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months.front().Year, 1900);
    EXPECT_EQ(months.front().Month, 1);
    EXPECT_EQ(months.back().Year, 1901);
    EXPECT_EQ(months.back().Month, 1);
    const TSity& s = c.Game.City;
    const std::array<std::int32_t, ChronicleSeriesCount> expected = {
        s.Population, s.Urban, s.Finance, s.History[HistCrime][12], s.History[HistPolice][12],
        s.History[HistCorruption][12], s.History[HistFood][12], s.History[HistScience][12],
        s.History[HistSport][12], s.History[HistMedicine][12], s.History[HistCulture][12]};
    EXPECT_EQ(months.back().Values, expected);
    EXPECT_EQ(months.back().Value(ChronicleSeries::Treasury), s.Finance);
    // Eleven months back the graphs' newest cell was what is now the second oldest.
    EXPECT_EQ(months[1].Value(ChronicleSeries::Crime), s.History[HistCrime][1]);
    EXPECT_EQ(c.History.CityName(), "Иван-град");
    EXPECT_TRUE(c.History.Events().empty());
}

// Each event of a real month, provoked by the state it starts from, carries
// the very box the month showed for it.
TEST(ChronicleHistory, AnEventCarriesTheBoxItsMonthShowed) {
    struct Case {
        const char* What;
        std::function<void(TSity&)> Provoke;
        K Kind;
        std::string_view Box;  // the start of its text
    };
    const Case cases[] = {
        {"Nobel", [](TSity& s) { s.NobelThreshold = 0; }, K::Nobel, text::NobelPrize1},
        {"Olympic", [](TSity& s) { s.OlympicThreshold = 0; }, K::Olympic, text::OlympicGold1},
        {"epidemic", [](TSity& s) { s.EpidemicThreshold = 0; }, K::Epidemic, text::Epidemic1},
        {"stage", [](TSity& s) { s.Population = 300; s.Urban = 200; s.Housing = 200; }, K::Stage,
         text::Stage1Reached},
        {"debt", [](TSity& s) { s.Finance = -1000000; }, K::DebtStarted, text::DebtStarted},
        {"bankrupt", [](TSity& s) { s.Enterprises.push_back({"Пекарня", 40, 1900, 1}); s.EnterpriseCount = 1; },
         K::Bankrupt, "Предприятие \"Пекарня\" разорилось. Инвесторы недовольны."},
    };
    for (const Case& k : cases) {
        Chronicled c;
        k.Provoke(c.Game.City);
        c.History.Start(c.Game.City);  // the journal starts from that state
        c.Step();
        ASSERT_FALSE(c.History.Events().empty()) << k.What;
        const ChronicleEvent& e = c.History.Events().front();
        EXPECT_EQ(e.Kind, k.Kind) << k.What;
        EXPECT_EQ(e.MonthIndex, 0u) << k.What;
        EXPECT_EQ(e.Year, 1900) << k.What;
        EXPECT_EQ(e.Month, 1) << k.What;
        EXPECT_EQ(e.Text.substr(0, k.Box.size()), k.Box) << k.What;
        // The box taken is one the month really showed.
        const auto texts = c.Game.Host.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), e.Text), texts.end()) << k.What;
    }
}

// Several events of one month are told in the order their boxes came.
TEST(ChronicleHistory, TheEventsOfAMonthKeepTheOrderOfItsBoxes) {
    Chronicled c;
    TSity& s = c.Game.City;
    s.Finance = -1000000;
    s.NobelThreshold = 0;
    s.OlympicThreshold = 0;
    s.EpidemicThreshold = 0;
    c.History.Start(s);
    c.Step();
    EXPECT_EQ(Kinds(c.History), (std::vector<K>{K::DebtStarted, K::Nobel, K::Olympic, K::Epidemic}));
    std::vector<std::string> texts;
    for (const ChronicleEvent& e : c.History.Events()) texts.push_back(e.Text);
    EXPECT_EQ(texts, c.Game.Host.Texts());
}

// Investors come every eligible January; their enterprises pay for a year
// or so and go bankrupt, each told by its own box, never by another's.
TEST(ChronicleHistory, EnterprisesFoundedAndGoneAreToldByTheirOwnBoxes) {
    TestGame g;
    RangeRandom rng;
    rng.Answers[8] = 3;
    GameContext context{g.City, g.Fields, g.Names, g.Options.AutoSaveOn, g.Host, rng};
    ChronicleHistory h;
    h.Start(g.City);
    for (int i = 0; i < 60; ++i) {
        g.Host.Boxes.clear();
        MonthStep(context);
        h.AddMonth(g.City, g.Host.Texts());
    }
    int founded = 0, gone = 0;
    for (const ChronicleEvent& e : h.Events()) {
        if (e.Kind == K::Founded) {
            const std::string& name = g.Names[static_cast<std::size_t>(founded++)];
            EXPECT_EQ(e.Text.rfind(std::string(text::Founded1) + "\"" + name + "\"", 0), 0u) << e.Text;
            EXPECT_EQ(e.Month, 1);
        }
        if (e.Kind == K::Bankrupt) {
            ++gone;
            EXPECT_EQ(e.Text.rfind(text::Bankrupt1, 0), 0u) << e.Text;
        }
    }
    EXPECT_EQ(founded, g.City.NextEnterprise);
    EXPECT_GT(founded, 2);
    EXPECT_EQ(gone, founded - static_cast<int>(g.City.Enterprises.size()));
    EXPECT_GT(gone, 0);
}

// A crisis' end shows no box; an event whose box is missing (a journal that
// lost it) is told in a few words of its own.
TEST(ChronicleHistory, EventsWithoutTheirBoxGetADescription) {
    Chronicled c;
    c.Game.City.Finance = -1000000;
    c.Step();
    c.Game.City.Finance = 1000000;
    c.Step();
    EXPECT_EQ(Kinds(c.History), (std::vector<K>{K::DebtStarted, K::DebtEnded}));
    EXPECT_EQ(c.History.Events()[1].Text, "Город вышел из долгов.");

    ChronicleHistory h;
    TSity before = c.Game.City;
    h.Start(before);
    TSity after = before;
    after.Month = 3;
    ++after.Tally.NobelCount;
    after.Stage = 1;
    h.AddMonth(after, {"Чужое сообщение"});
    EXPECT_EQ(Kinds(h), (std::vector<K>{K::Stage, K::Nobel}));
    EXPECT_EQ(h.Events()[0].Text, "Город достиг 1-го этапа развития.");
    EXPECT_EQ(h.Events()[1].Text, "Учёный города получил Нобелевскую премию.");
}

// A save loaded again takes the game back: what was played after it is no
// longer the game's history.
TEST(ChronicleHistory, LoadingAnEarlierSaveDropsTheMonthsPlayedAfterIt) {
    Chronicled c;
    c.Step(3);
    const TSity saved = c.Game.City;  // March 1900
    c.Game.City.NobelThreshold = 0;
    c.Step(2);
    ASSERT_EQ(Kinds(c.History), std::vector<K>{K::Nobel});
    c.Game.City = saved;
    c.History.Start(saved);
    EXPECT_EQ(c.History.Months().size(), 3u);
    EXPECT_TRUE(c.History.Events().empty());
    c.Step();
    ASSERT_EQ(c.History.Months().size(), 4u);
    EXPECT_EQ(c.History.Months().back().Month, 4);
    EXPECT_TRUE(c.History.Events().empty());  // compared with the save, not with the lost months
}

TEST(ChronicleHistory, TheTableHasAHeaderAndOneQuotedEventsFieldPerMonth) {
    ChronicleHistory h;
    TSity s;
    s.Year = 1900;
    s.Month = 12;
    s.Population = 120;
    s.Urban = 30;
    s.Finance = -5;
    for (std::size_t k = 0; k < HistoryCount; ++k) s.History[k][12] = static_cast<std::int32_t>(k + 1);
    h.Start(s);
    s.Year = 1901;
    s.Month = 1;
    h.AddMonth(s, {});
    s.Month = 2;
    s.Enterprises.push_back({"Завод \"Искра\"; цех 2", 10, 1901, 20});
    ++s.Tally.EscapeCount;
    const std::string escape = std::string(text::Escape1) + "3" + std::string(text::Escape2);
    h.AddMonth(s, {escape});
    const std::string expected =
        "\xEF\xBB\xBF"
        "Год;Месяц;Население;Урбанизация;Финансы;Преступность;Полиция;Коррупция;Продукты;Наука;Спорт;"
        "Медицина;Культура;События\r\n"
        "1901;1;120;30;-5;3;4;9;10;5;6;7;8;\"\"\r\n"
        "1901;2;120;30;-5;3;4;9;10;5;6;7;8;\"" + escape +
        "\nИнвесторы построили предприятие \"\"Завод \"\"Искра\"\"; цех 2\"\".\"\r\n";
    EXPECT_EQ(ChronicleCsv(h), expected);
}

}  // namespace tg::test
