// Shared pieces of the storage tests: a scratch folder, file helpers and a
// city in the middle of a game.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>
#include <algorithm>

#include <csignal>
#include <sys/resource.h>

#include "sim/city_state.h"
#include "tests/support/temp_folder.h"

namespace tg::test {

// A file that cannot be opened reads as an empty string: a stream with nothing to give makes both
// iterators equal at once. Binary mode keeps CR LF pairs as they are.
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held, since trunc drops the old bytes first. The view's own length is
// used, so NUL bytes in the middle are written too.
inline void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// While it lives, every write past `limit` bytes of a file fails with
// EFBIG, as a full disk would have it (the limit holds for root too).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        // The signal is ignored before the limit is set. By default SIGXFSZ ends the process, so
        // the first write past the limit would kill the test program instead of giving the code
        // under test an error to handle.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &signal_);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        rlimit small = saved_;
        small.rlim_cur = limit;
        // Without the limit a test of failing writes would prove nothing, so the program stops
        // here.
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::abort();
    }
    // Undone in reverse order: the limit goes back before the signal does, so there is no moment
    // when the small limit holds and SIGXFSZ can kill.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::sigaction(SIGXFSZ, &signal_, nullptr);
    }
    // A copy would put the saved state back a second time, perhaps while another limit is meant to
    // hold.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction signal_ {};
    rlimit saved_{};
};

// Little-endian words of a file image.
inline std::int32_t WordAt(std::string_view bytes, std::size_t offset) {
    std::uint32_t u = 0;
    // Runs from the highest byte down, so bytes FE FF FF FF gather to 0xFFFFFFFE, which is -2. The
    // unsigned cast keeps a byte above 7F from spreading its sign over the word; at() throws when
    // the word runs past the end.
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
    return static_cast<std::int32_t>(u);
}

inline void PutWord(std::string& bytes, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    // Overwrites four bytes in place, lowest first, and never lengthens the string: an offset too
    // near the end throws from at().
    for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// A city some decades into a game: three live enterprises that are the three
// most recently founded ones, fractions in every real, a crime wave running.
inline TSity PlayedCity(const EnterpriseNameList& names) {
    TSity c;
    c.Year = 1937;
    c.Month = 5;
    c.Finance = -4321;
    c.DebtTimer = 9;
    c.PollTax = 3; c.LandTax = 2; c.FlatTax = 5; c.PowerTax = 1; c.GasTax = 4; c.WaterTax = 0;
    // One seed runs on through all the funds, so the order of the list settles the values: the
    // first cells get 270, 4998 and 4829. A swapped or shifted cell therefore shows up in a
    // comparison.
    int seed = 7;
    for (FundWindow* w : {&c.EducationFund, &c.SportFund, &c.CultureFund, &c.PoliceFund, &c.MedicineFund,
                          &c.ApparatusFund, &c.ImprovementFund, &c.BirthFund, &c.CityFund,
                          &c.ScienceFastFund, &c.ScienceLongFund}) {
        for (std::size_t cell = 1; cell <= 5; ++cell) (*w)[cell] = (seed = (seed * 37 + 11) % 5003);
    }
    for (std::size_t cell = 1; cell <= 5; ++cell) c.ScienceFastPipe[cell] = 10.25 * cell + 0.3;
    for (std::size_t cell = 1; cell <= 25; ++cell) c.ScienceLongPipe[cell] = 3.75 * cell;
    c.ScienceFast = 812.61;
    c.ScienceLong = 4410.08;
    c.NobelThreshold = 16000;
    c.Population = 48213;
    c.Food = 77120;
    c.Urban = 20117;
    c.Housing = 21300;
    c.SportLevel = 14.9;
    c.OlympicProgress = 3217.44;
    c.OlympicThreshold = 10000;
    c.CultureLevel = 31;
    c.MedicineLevel = 22.71;
    c.EpidemicProgress = 1402.5;
    c.EpidemicThreshold = 2500;
    c.PoliceLevel = 17.02;
    c.IncidentProgress = 6620.3;
    c.IncidentThreshold = 8000;
    c.Crime = 37.5;
    c.ApparatusLevel = 41.8;
    c.CorruptionStart = 12.4;
    c.EpidemicDeaths = 912;
    c.EpidemicLeft = 0;
    c.EpidemicLength = 27;
    c.EscapeCrime = 140;
    c.EscapeLeft = 6;
    c.EscapeLength = 21;
    c.NextEnterprise = 9;
    c.EnterpriseCount = 3;
    for (std::size_t j = 0; j < 3; ++j) {
        // Gives (-90, 1921, 40), (60, 1925, 33) and (210, 1929, 26), so a negative number is among
        // them. The names are names[6] to names[8], just below NextEnterprise, and the list must
        // reach that far.
        c.Enterprises.push_back({names[6 + j], static_cast<std::int32_t>(150 * j) - 90,
                                 static_cast<std::int32_t>(1921 + 4 * j), static_cast<std::int32_t>(40 - 7 * j)});
    }
    c.CityName = "Иван-град";
    for (std::size_t s = 0; s < HistoryCount; ++s) {
        // Series s takes values from 100 * s + 3 to 100 * s + 36, so no two cells of the history
        // are alike at this point.
        for (std::size_t cell = 1; cell <= 12; ++cell) c.History[s][cell] = static_cast<std::int32_t>(100 * s + 3 * cell);
    }
    // The newest cell is set after the loop, which would otherwise overwrite it, so that the
    // history ends at the current population.
    c.History[HistPopulation][12] = c.Population;
    c.Stage = 1;
    c.Tally = {1234567, 40321, 5120, 9876, 7654, 3, 2, 1, 4, 0, 2};
    c.Chronicle = {611, 4, 1931, TChronicle::NotReached, TChronicle::NotReached};
    return c;
}

}  // namespace tg::test
