/*
 * Reads the address of the hall from a small text file in a given folder. The file's head is read
 * under a size cap, its lines are trimmed in turn, and the first one that is not blank decides: it
 * parses as the address or the whole read fails. A missing file and one with only blank lines both
 * give an empty HallFile rather than a failure.
 */
#include "submit/hall_address.h"

#include <algorithm>

#include "storage/file_read.h"

namespace tg::submit {
namespace {

constexpr std::size_t MaxHallFileBytes = std::size_t{64} * 1024;

}  // namespace

HallFile ReadHallFile(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / HallFileName;
    const FileBytes file = ReadFileHead(path, MaxHallFileBytes);
    const std::string name = "«" + std::string(HallFileName) + "»";
    if (file.Outcome.Kind == Fault::Missing) return {};
    if (!file.Outcome) {
        Outcome unread = file.Outcome;
        unread.Text = "Не удалось прочитать файл " + name + ": " + FileProblemReason(file.Outcome) + ".";
        return {{}, std::move(unread)};
    }
    if (file.Capped) {
        Outcome large = Failure(Fault::TooLarge, "Файл " + name + " больше 64 КБ: в нём должен быть только адрес Зала славы.");
        large.Path = path;
        return {{}, std::move(large)};
    }
    std::string_view text = file.Bytes;
    // The trimming below leaves a UTF-8 byte order mark alone, so it would end up in the address.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        // A last line without a newline gives npos, cut here to the text's size: for "abc", end is
        // 3.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        auto address = ParseHallAddress(line, AddressWords::Russian);
        if (!address) {
            Outcome bad = address.Problem();
            bad.Path = path;
            bad.Text = "Адрес Зала славы в файле " + name + " не годится: " + bad.Text +
                       ". Рекорды в Зал славы отправляться не будут.";
            return {{}, std::move(bad)};
        }
        return {std::move(*address), {}};
    }
    return {};
}

}  // namespace tg::submit
