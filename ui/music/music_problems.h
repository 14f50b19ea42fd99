// One line on stderr for each distinct music problem. The music timer asks for
// a track every second; a missing file or a machine without sound must not
// fill the terminal with the same complaint.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace tg {

class MusicProblemLog {
public:
    using Sink = std::function<void(const std::string& line)>;
    // The default sink writes the line and a newline to stderr.
    explicit MusicProblemLog(Sink sink = {});
    // Writes "tikhograd: music: " + problem, unless the same problem was
    // reported before. Players report from the threads that make their
    // synthesizers too.
    void Report(const std::string& problem);

private:
    Sink sink_;
    std::mutex mutex_;
    std::set<std::string> seen_;
};

// The program's one log, shared by the splash's player and the main window's,
// so that a machine without sound says so once, not once per player.
MusicProblemLog& ProgramMusicLog();

}  // namespace tg
