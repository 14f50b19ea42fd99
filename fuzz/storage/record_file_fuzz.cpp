// The record-file reader on arbitrary bytes. It may accept only what the
// writer makes: a file it reads is rebuilt from its values, with its key,
// byte for byte (the site address on line 9 taken over as read).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/record_file_text.h"
#include "storage/record_file_format.h"
#include "storage/record_file_read.h"

namespace {

class KeyDraw final : public tg::RandomSource {
public:
    explicit KeyDraw(std::int32_t r) : r_(r) {}
    std::int32_t Random(std::int32_t) override { return r_; }
    void Reseed() override {}

private:
    std::int32_t r_;
};

// Line 9 of `file` replaced by `address` framed as the writer frames it.
std::string WithAddress(std::string file, std::string_view address) {
    std::size_t at = 0;
    for (std::size_t line = 1; line < tg::record_file::AddressLine; ++line) at = file.find("\r\n", at) + 2;
    const std::size_t end = file.find("\r\n", at);
    std::string framed = "*" + std::string(tg::record_file::AddressIndent) + std::string(address);
    framed.resize(78, ' ');
    return file.replace(at, end - at, framed + "*");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RecordFileRead read = ReadRecordFile(bytes);
    const std::string text = read.Outcome.Text;
    if (!read) {
        if (read.Outcome.Line > record_file::LineCount + 1 || text.empty()) std::abort();
        return 0;
    }
    const RecordFileValues& v = read.Values;
    KeyDraw key(v.Key - record_file::KeyBase);
    const std::string rebuilt =
        WithAddress(BuildRecordFile(v.Chronicle, v.Tally, v.CityName, v.Score, v.Stage, key), v.SiteAddress);
    if (rebuilt != bytes) std::abort();
    return 0;
}
