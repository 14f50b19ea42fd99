// Pictures of the dialogs for looking at by eye. Runs only when
// TG_DIALOG_SNAPSHOTS names a folder; TG_VICTORY_PICTURE may name a JPEG for
// the victory window's background.
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include "storage/game_options.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/victory_window.h"

namespace tg::ui {
namespace {

TEST(Snapshots, OptionsDialogAndVictoryWindow) {
    const QString folder = qEnvironmentVariable("TG_DIALOG_SNAPSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set TG_DIALOG_SNAPSHOTS to a folder";

    GameOptions options{.MusicOn = 1, .AutoSaveOn = 1, .AutoStepSpeed = 1, .DynamicHelpOn = 1};
    OptionsDialog dialog(options, folder.toStdString(), {});
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(folder + "/options_dialog.png"));

    TSity city;
    Generator rng;
    VictoryWindow victory(city, rng, folder.toStdString(), QImage(qEnvironmentVariable("TG_VICTORY_PICTURE")));
    victory.SetScore(4817);
    victory.show();
    EXPECT_TRUE(victory.grab().save(folder + "/victory_window.png"));
}

}  // namespace
}  // namespace tg::ui
