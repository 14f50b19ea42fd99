// FluidSynth tells nobody when a file ends, so the GUI thread asks the player
// a few times a second and turns the answer into a signal: the completion
// notice the main window's music listens to.
#pragma once

#include <QObject>
#include <QTimer>

#include "ui/music/music_player.h"

namespace tg {

class MusicNotifier final : public QObject {
    Q_OBJECT

public:
    // Often enough that the next track follows within a fifth of a second,
    // rarely enough to cost nothing.
    static constexpr int PollIntervalMs = 200;

    explicit MusicNotifier(MusicPlayer& player, QObject* parent = nullptr);

signals:
    // A track has come to its end by itself.
    void Completed();

private:
    void Poll();

    MusicPlayer& player_;
    QTimer poll_;
};

}  // namespace tg
