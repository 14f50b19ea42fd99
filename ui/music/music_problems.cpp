/*
 * Passes each distinct problem text to a sink once, remembering those seen.
 */
#include "ui/music/music_problems.h"

#include <cstdio>
#include <utility>

namespace tg {

MusicProblemLog::MusicProblemLog(Sink sink) : sink_(std::move(sink)) {
    if (!sink_) {
        sink_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    }
}

void MusicProblemLog::Report(const std::string& problem) {
    const std::lock_guard lock(mutex_);
    if (!seen_.insert(problem).second) return;
    // The mutex is still held here, so a sink must not call Report on this log.
    sink_("tikhograd: music: " + problem);
}

MusicProblemLog& ProgramMusicLog() {
    static MusicProblemLog log;
    return log;
}

}  // namespace tg
