#include "ui/music/music_notifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtCore/qtestsupport_core.h>

#include "tests/ui/music/fake_music_player.h"

namespace tg {
namespace {

// Runs the event loop until the notifier has asked the player `polls` more
// times (within a generous while, however busy the machine is).
bool RunEventLoopForPolls(test::FakeMusicPlayer& player, int polls) {
    const int until = player.CompletionAsks + polls;
    return QTest::qWaitFor([&] { return player.CompletionAsks >= until; }, 60'000);
}

TEST(MusicNotifier, SignalsEachCompletionOnce) {
    test::FakeMusicPlayer player;
    MusicNotifier notifier(player);
    int completions = 0;
    QObject::connect(&notifier, &MusicNotifier::Completed, [&] { ++completions; });
    ASSERT_TRUE(RunEventLoopForPolls(player, 3));
    EXPECT_EQ(completions, 0);
    player.Finished = true;
    ASSERT_TRUE(RunEventLoopForPolls(player, 3));
    EXPECT_EQ(completions, 1);
}

// The main window's wiring: the notice starts the next track at once.
TEST(MusicNotifier, CompletionCanStartTheNextTrack) {
    test::FakeMusicPlayer player;
    MusicNotifier notifier(player);
    std::vector<std::string> opened;
    QObject::connect(&notifier, &MusicNotifier::Completed, [&] {
        player.Playing = false;
        player.Open("Track1.mid");
        player.Play();
    });
    player.Finished = true;
    ASSERT_TRUE(RunEventLoopForPolls(player, 2));
    EXPECT_EQ(player.Calls, (std::vector<std::string>{"open Track1.mid", "play"}));
}

}  // namespace
}  // namespace tg
