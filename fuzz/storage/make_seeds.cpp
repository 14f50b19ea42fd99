// Writes the seed corpus of the storage fuzzers: valid files made by the
// game's own writers. Usage: storage_fuzz_seeds OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/calendar.h"
#include "storage/high_scores.h"
#include "storage/options_file.h"
#include "storage/saved_game.h"

namespace {

using namespace tg;

// Takes the bytes as encoded: binary mode keeps CR LF and control bytes from being translated on
// any platform. The parent folder is made first because an ofstream does not create one, and
// making it again for the next seed does nothing.
void Put(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a city whose year, money, population, stage and funds all follow from the number of
// enterprises, so the saves differ in more than their names. The name list must already be filled,
// at least up to index enterprises + 2.
TSity SeedCity(const EnterpriseNameList& names, std::size_t enterprises, const char* name) {
    TSity c;
    c.Year = FirstYear + static_cast<std::int32_t>(30 * enterprises);
    c.Month = static_cast<std::uint8_t>(1 + enterprises);
    // Goes below zero from two enterprises on (1000, 300, -400), so the seeds hold money of both
    // signs.
    c.Finance = 1000 - 700 * static_cast<std::int32_t>(enterprises);
    c.PollTax = 2; c.LandTax = 2; c.FlatTax = 3; c.PowerTax = 1; c.GasTax = 2; c.WaterTax = 1;
    for (FundWindow* w : {&c.EducationFund, &c.SportFund, &c.CultureFund, &c.PoliceFund, &c.MedicineFund,
                          &c.ApparatusFund, &c.ImprovementFund, &c.BirthFund, &c.CityFund,
                          &c.ScienceFastFund, &c.ScienceLongFund}) {
        // Cells count from 1. With two enterprises a fund holds 5, 8, 11, 14, 17.
        for (std::size_t cell = 1; cell <= 5; ++cell) (*w)[cell] = static_cast<std::int32_t>(cell * 3 + enterprises);
    }
    for (std::size_t cell = 1; cell <= 5; ++cell) c.ScienceFastPipe[cell] = 2.5 * cell;
    for (std::size_t cell = 1; cell <= 25; ++cell) c.ScienceLongPipe[cell] = 1.5 * cell;
    c.ScienceFast = 10.0; c.ScienceLong = 10.0; c.NobelThreshold = 8000;
    c.Population = 25 + 1000 * static_cast<std::int32_t>(enterprises); c.Food = 350; c.Urban = 6; c.Housing = 6;
    c.OlympicThreshold = 5000; c.EpidemicThreshold = 2500; c.IncidentThreshold = 7000; c.Crime = 25.0;
    // The saved-game fuzzer aborts on an accepted save where either length is below 1.
    c.EpidemicLength = 1; c.EscapeLength = 1;
    // The first name index not yet used: two enterprises take names 3 and 4, so the next is 5.
    c.NextEnterprise = static_cast<std::uint8_t>(enterprises + 3);
    c.EnterpriseCount = static_cast<std::uint8_t>(enterprises);
    for (std::size_t j = 0; j < enterprises; ++j) c.Enterprises.push_back({names[3 + j], 100, 1920, 30});
    c.CityName = name;
    for (auto& series : c.History) series.Fill(25);
    // Stays within 0 to 3, the stages a loaded save may have; four enterprises wrap round to 0.
    c.Stage = static_cast<std::uint8_t>(enterprises % 4);
    c.Chronicle = {12, 1, 2050, 2050, 2050};
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    EnterpriseNameList names;
    // Must come before the loop, since both the seed cities and the decoder take their names from
    // this list.
    FillEnterpriseNames(names, NameFill::BeforeLoad);
    Generator rng(SystemTimeOfDayMs, 1900);

    // Indexed by the enterprise count below, so MaxEnterprises may not exceed 4 unless names are
    // added. An empty name and one of eighteen letters are among them.
    const char* cities[] = {"Иван-град", "", "Абвгдеёжзийклмнопр", "Град?", "Z"};
    for (std::size_t e = 0; e <= MaxEnterprises; ++e) {
        const std::string save = EncodeSavedGame(SeedCity(names, e, cities[e]), rng);
        TSity check;
        // A save is written out after it has read back; otherwise the run stops with exit code 1.
        if (!DecodeSavedGame(save, names, check)) {
            std::fprintf(stderr, "seed save %zu does not read back\n", e);
            return 1;
        }
        Put(out / "saved_game" / ("save" + std::to_string(e) + ".tgr"), save);
    }

    HighScoreTable table{};
    Put(out / "high_scores" / "empty.top", EncodeHighScores(table, rng));
    for (std::size_t r = 0; r < table.size(); ++r) {
        InsertScore(table, static_cast<std::int32_t>(1000 * r + 7), cities[r % 5]);
        // Writes the table after the third and the seventh insertion, as rows3.top and rows7.top.
        // The first of these holds the scores 7, 1007 and 2007.
        if (r != 2 && r != 6) continue;
        const std::string file = EncodeHighScores(table, rng);
        HighScoreTable check;
        if (!DecodeHighScores(file, check)) {
            std::fprintf(stderr, "seed table of %zu rows does not read back\n", r + 1);
            return 1;
        }
        Put(out / "high_scores" / ("rows" + std::to_string(r + 1) + ".top"), file);
    }

    const GameOptions options[] = {{}, {1, 1, 1, 1, 12, 0, 2, 1}, {1, 0, 1, 0, 255, 0, 1, 0}};
    for (std::size_t i = 0; i < std::size(options); ++i) {
        Put(out / "options" / ("Option" + std::to_string(i) + ".txt"), BuildOptionsFile(options[i]));
    }

    // City names and file names of the game's folder.
    const char* namesSeen[] = {"Иван-град", "Град\nДругой", "Восемнадцатьзнаков", "Игра.tgr.tmp4242-0",
                               "Top7.top.tmp17-3", "AutoSave.tgr"};
    // Written as they stand, without the code page, for the two readers of the names fuzzer: one
    // has the line break that no accepted city name may hold, two carry the ".tmp", number and
    // dash of a temporary file.
    for (std::size_t i = 0; i < std::size(namesSeen); ++i) {
        Put(out / "names" / ("name" + std::to_string(i)), namesSeen[i]);
    }
    return 0;
}
