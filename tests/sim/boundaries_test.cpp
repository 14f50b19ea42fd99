// The thresholds of the game, each side of each: the stages of the city and
// the months of the debt countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/recomputation_steps.h"
#include "tests/sim/test_game.h"

namespace tg::test {

// A stage is reached when both the population and the town reach its
// numbers: 250 and 150, 600 and 450, 1500 and 1450. One short of either
// number is not enough. Looked at by the month step before the month.
TEST(StageThresholds, EachSideOfEachNumber) {
    struct Case {
        std::uint8_t From;
        std::int32_t Population, Urban;
        bool Reached;
    };
    const Case cases[] = {
        {0, 250, 150, true},    {0, 249, 150, false},   {0, 250, 149, false},   {0, 251, 151, true},
        {1, 600, 450, true},    {1, 599, 450, false},   {1, 600, 449, false},   {1, 601, 451, true},
        {2, 1500, 1450, true},  {2, 1499, 1450, false}, {2, 1500, 1449, false}, {2, 1501, 1451, true},
        {3, 100000, 90000, false},  // nothing beyond the third stage
    };
    const char* announcements[] = {
        "Поздравляем! Население вашего города превысило 250 человек, из которых более 150 живёт в городе!",
        "Поздравляем! Население вашего города превысило 600 человек, из которых более 450 живёт в городе!",
        "Поздравляем! Население вашего города превысило 1500 человек, из которых более 1450 живёт в городе!",
    };
    for (const Case& c : cases) {
        TestGame g;
        g.City.Stage = c.From;
        g.City.Population = c.Population;
        g.City.Urban = c.Urban;
        g.City.Housing = c.Population;
        g.Step();
        const std::string which = std::to_string(c.From) + ": " + std::to_string(c.Population) + "/" +
                                  std::to_string(c.Urban);
        EXPECT_EQ(g.City.Stage, c.Reached ? c.From + 1 : c.From) << which;
        if (c.Reached) {
            EXPECT_EQ(g.Host.StagePicture, c.From + 1) << which;
            ASSERT_FALSE(g.Host.Boxes.empty()) << which;
            EXPECT_EQ(g.Host.Boxes[0].Text, announcements[c.From]) << which;
        } else {
            EXPECT_EQ(g.Host.StagePicture, -1) << which;
        }
    }
}

// Every month of a debt countdown: the timer after the month, the box it
// shows. The crisis starts at 13 with its warning, the halfway box comes at
// 6 and at no other month, the dismissal at 1.
TEST(DebtCountdown, WhichMonthShowsWhichBox) {
    const std::string started =
        "Центр недоволен. Вам дано 12 месяцев, чтобы выйти из кризиса и вывести город из долгов.";
    const std::string halfway =
        "Уже прошло 6 месяцев, а город в долгах! Центр намерен предпринять серьёзные меры, если Вы не выведете "
        "город из кризиса.";
    const std::string dismissal =
        "Время истекло, долги не погашены! Центр принял решение отстранить Вас от управления городом и провести "
        "досрочные выборы.";
    struct Case {
        int Before, After;
        std::string Box;  // empty: no box that month
    };
    const std::vector<Case> cases = {
        {0, 13, started}, {13, 12, ""}, {12, 11, ""}, {11, 10, ""}, {10, 9, ""}, {9, 8, ""},
        {8, 7, ""},       {7, 6, halfway}, {6, 5, ""}, {5, 4, ""},  {4, 3, ""},  {3, 2, ""},
        {2, 1, dismissal}, {1, 1, dismissal},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.Host.Checked = true;
        g.City.DebtTimer = static_cast<std::uint8_t>(c.Before);
        g.City.Finance = -100;
        Recomputation m(g.Context);
        steps::DebtCrisis(m);
        EXPECT_EQ(g.City.DebtTimer, c.After) << "from " << c.Before;
        const std::vector<std::string> expected = c.Box.empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.Box};
        EXPECT_EQ(g.Host.Texts(), expected) << "from " << c.Before;
        // Only the dismissal takes the automatic turns away.
        EXPECT_EQ(g.Host.Enabled, c.After != 1) << "from " << c.Before;
        EXPECT_EQ(CanPlayMonth(g.City), c.After != 1) << "from " << c.Before;
    }
}

}  // namespace tg::test
