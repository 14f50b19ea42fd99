// A whole game played in the windows to its end, the game tikhograd-sim
// --seed 1 plays with the thrifty policy: for the hall offer's tests and for
// the pictures of the offer.
#pragma once

#include <QPoint>
#include <QString>
#include <QTest>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "sim/month_step.h"
#include "sim/random.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "ui/app/game_app.h"
#include "ui/app/game_window.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/victory_window.h"

namespace tg::ui::testing {

// The generator and clock of tikhograd-sim --seed 1: the same game every run.
inline void SeedAsTheSimulatorDoes(GameApp& app) {
    Generator pick([] { return 0u; }, 1);
    app.State().Rng = Generator(SteppingClock(static_cast<std::uint32_t>(pick.Random(24 * 60 * 60 * 1000)), 1000), 1);
}

// A painted button of the main window acts in its paint pass after the release.
inline void ClickMenuButton(GameApp& app, int index) {
    const TGameBut& b = app.State().Buttons.Buttons[static_cast<std::size_t>(index)];
    QTest::mouseRelease(&app.Main(), Qt::LeftButton, {}, {b.Left + b.Width / 2, b.Top + b.Height / 2});
    app.Main().FlushRepaint();
}

// The policy under which the city lives to 2025, typed into the fields
// before every month as the simulator types it.
inline void TypeThriftyPolicy(GameApp& app) {
    static constexpr std::array<const char*, SpinFieldCount> Policy = {"4", "6", "5", "6", "3", "4", "1", "5", "3",
                                                                       "12", "0", "3", "0", "12", "2", "0", "2"};
    for (int f = 1; f <= SpinFieldCount; ++f) app.State().Fields.Field(f).Type(Policy[static_cast<std::size_t>(f - 1)]);
}

// A new game named `city` played month by month until it ends; `atVictory`
// runs when the victory window is up, before it is clicked away.
inline void PlayToTheEnd(GameApp& app, const QString& city, const std::function<void()>& atVictory) {
    ClickMenuButton(app, MenuNew);
    app.Main().NameField().setText(city);
    ClickMenuButton(app, NamingStart);
    WhenModal<VictoryWindow>([&](VictoryWindow* victory) {
        atVictory();
        QTest::mouseRelease(victory->PictureWidget(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    for (int month = 0; month < 1501 && app.Game().isVisible() && CanPlayMonth(app.State().City); ++month) {
        TypeThriftyPolicy(app);
        app.Game().PlayMonth();
    }
}

}  // namespace tg::ui::testing
