#include "simulator/sim_submit.h"

#include <chrono>

#include "storage/file_read.h"
#include "submit/hall_client.h"

namespace tg::simtool {
namespace {

constexpr std::chrono::seconds Timeout{30};

bool ReadInput(const std::string& path, std::size_t cap, std::string& bytes, std::ostream& err) {
    const FileBytes file = ReadFileHead(path, cap);
    if (!file.Outcome) {
        err << "tikhograd-sim: --submit: cannot read \"" << path << "\": " << EnglishFileReason(file.Outcome) << '\n';
        return false;
    }
    if (file.Capped) {
        err << "tikhograd-sim: --submit: \"" << path << "\" is larger than " << (cap >> 10) << " KiB, more than a hall takes\n";
        return false;
    }
    bytes = file.Bytes;
    return true;
}

}  // namespace

int RunSubmit(const SimOptions::SubmitFiles& files, std::ostream& out, std::ostream& err) {
    std::string record, journal;
    if (!ReadInput(files.Record, submit::MaxRecordFileBytes, record, err) ||
        !ReadInput(files.Journal, submit::MaxJournalFileBytes, journal, err))
        return 3;
    const submit::SubmitAnswer answer = submit::SubmitGame(files.Hall, record, journal, Timeout);
    if (const auto* accepted = std::get_if<submit::Accepted>(&answer)) {
        out << "accepted: place " << accepted->Place << ", " << accepted->Address << '\n';
        return 0;
    }
    if (const auto* known = std::get_if<submit::Duplicate>(&answer)) {
        out << "already in the hall: " << known->Address << '\n';
        return SubmitDuplicate;
    }
    if (const auto* refused = std::get_if<submit::Refused>(&answer)) {
        // The hall's reason is for the player, in the game's language.
        err << "tikhograd-sim: the hall refused the game (HTTP " << refused->Status << "): " << refused->Reason
            << (refused->Later ? " (it may be sent again later)" : "") << '\n';
        return SubmitRefused;
    }
    err << "tikhograd-sim: could not reach the hall at " << files.Hall.Text() << ": "
        << std::get<submit::Unreachable>(answer).WhyEnglish << "; the files are as they were\n";
    return SubmitUnreachable;
}

}  // namespace tg::simtool
