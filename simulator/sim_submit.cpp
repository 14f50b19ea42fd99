/*
 * Sends a finished game's record file and journal to a hall and turns the answer into one line of
 * text and an exit status. Both files are read whole, within their size caps, before anything is
 * sent.
 */
#include "simulator/sim_submit.h"

#include <chrono>

#include "storage/file_read.h"
#include "submit/hall_client.h"

namespace tg::simtool {
namespace {

constexpr std::chrono::seconds Timeout{30};

// Fills bytes only on success; on failure it has already printed the reason, so the caller just
// returns.
bool ReadInput(const std::string& path, std::size_t cap, std::string& bytes, std::ostream& err) {
    const FileBytes file = ReadFileHead(path, cap);
    if (!file.Outcome) {
        err << "tikhograd-sim: --submit: cannot read \"" << path << "\": " << EnglishFileReason(file.Outcome) << '\n';
        return false;
    }
    if (file.Capped) {
        // The shift turns bytes into KiB, rounding down: a cap of 65536 is shown as 64.
        err << "tikhograd-sim: --submit: \"" << path << "\" is larger than " << (cap >> 10) << " KiB, more than a hall takes\n";
        return false;
    }
    bytes = file.Bytes;
    return true;
}

}  // namespace

int RunSubmit(const SimOptions::SubmitFiles& files, std::ostream& out, std::ostream& err) {
    std::string record, journal;
    // The journal is not read when the record fails, so one message at most is printed.
    if (!ReadInput(files.Record, submit::MaxRecordFileBytes, record, err) ||
        !ReadInput(files.Journal, submit::MaxJournalFileBytes, journal, err))
        return 3;
    const submit::SubmitAnswer answer = submit::SubmitGame(files.Hall, record, journal, Timeout);
    const Outcome& outcome = answer.Outcome;
    if (answer.Accepted()) {
        out << "accepted: place " << answer.Place << ", " << answer.Address << '\n';
        return 0;
    }
    // Accepted games have returned above, so a success that reaches this point is a game the hall
    // already had.
    if (outcome) {
        out << "already in the hall: " << answer.Address << '\n';
        return SubmitDuplicate;
    }
    if (outcome.Kind != Fault::Unreachable) {
        // The hall's reason is for the player, in the game's language.
        err << "tikhograd-sim: the hall refused the game (HTTP " << answer.Status << "): " << outcome.Text
            << (outcome.Kind == Fault::Busy ? " (it may be sent again later)" : "") << '\n';
        return SubmitRefused;
    }
    err << "tikhograd-sim: could not reach the hall at " << files.Hall.Text() << ": " << answer.English
        << "; the files are as they were\n";
    return SubmitUnreachable;
}

}  // namespace tg::simtool
