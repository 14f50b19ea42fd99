// The hall's proof of a submission on any pair of files. The input is the
// record file's length (two bytes, little-endian), the record file, then the
// journal. Whatever comes in, the verdict is an entry that agrees with the
// record file, or a reason; the same refusal twice gives the same reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hall/check/submission_check.h"
#include "storage/record_file_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg;
    if (size < 2) return 0;
    const std::size_t recordSize = std::min<std::size_t>(data[0] | (std::size_t{data[1]} << 8), size - 2);
    const std::string_view record(reinterpret_cast<const char*>(data) + 2, recordSize);
    const std::string_view journal(reinterpret_cast<const char*>(data) + 2 + recordSize, size - 2 - recordSize);
    hall::SubmissionLimits limits;
    limits.MaxReplayCpuSeconds = 1.0;  // well inside the fuzzer's timeout
    const hall::SubmissionVerdict verdict = hall::CheckSubmission(record, journal, limits);
    if (!verdict.Outcome) {
        if (verdict.Outcome.Text.empty() || !verdict.Entry.GameDigest.empty()) std::abort();
        if (hall::CheckSubmission(record, journal, limits).Outcome.Text != verdict.Outcome.Text) std::abort();
        return 0;
    }
    const RecordFileRead read = ReadRecordFile(record);
    if (!read || !verdict.Outcome.Text.empty() || verdict.Entry.GameDigest.size() != 64) std::abort();
    if (verdict.Entry.CityName != read.Values.CityName || verdict.Entry.Score != read.Values.Score) std::abort();
    return 0;
}
