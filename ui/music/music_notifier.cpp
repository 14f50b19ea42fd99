/*
 * Polls the player on a repeating timer and turns a taken completion into a signal.
 */
#include "ui/music/music_notifier.h"

namespace tg {

MusicNotifier::MusicNotifier(MusicPlayer& player, QObject* parent) : QObject(parent), player_(player) {
    poll_.setInterval(PollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &MusicNotifier::Poll);
    poll_.start();
}

void MusicNotifier::Poll() {
    // Taking clears it, so one ending emits once.
    if (player_.TakeCompletion()) emit Completed();
}

}  // namespace tg
