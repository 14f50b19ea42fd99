#include "ui/music/music_notifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "tests/ui/music/fake_music_player.h"

namespace tg {
namespace {

void RunEventLoopFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(MusicNotifier, SignalsEachCompletionOnce) {
    test::FakeMusicPlayer player;
    MusicNotifier notifier(player);
    int completions = 0;
    QObject::connect(&notifier, &MusicNotifier::Completed, [&] { ++completions; });
    RunEventLoopFor(3 * MusicNotifier::PollIntervalMs);
    EXPECT_EQ(completions, 0);
    player.Finished = true;
    RunEventLoopFor(3 * MusicNotifier::PollIntervalMs);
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
    RunEventLoopFor(2 * MusicNotifier::PollIntervalMs);
    EXPECT_EQ(player.Calls, (std::vector<std::string>{"open Track1.mid", "play"}));
}

}  // namespace
}  // namespace tg
