// Writes the golden files into a folder:
//     tg_make_golden <folder>
// The files are committed under tests/golden/; the suite compares a fresh
// run with them, so rerun this only when a format is meant to change (and
// then every player's old files with it).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/new_game.h"
#include "sim/policy_inputs.h"
#include "storage/options_file.h"
#include "storage/record_file.h"
#include "storage/saved_game.h"
#include "tests/golden/golden_inputs.h"

namespace {

// Closing comes before the test because buffered bytes may be written only then, and a full disk
// would show no earlier. Binary mode keeps line ends as they were built.
bool Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    std::fprintf(stderr, "tg_make_golden: cannot write %s\n", path.c_str());
    return false;
}

// Each builder here makes its own FixedDraws from its own start, so the bytes of one file do not
// depend on which others were built before it.
std::string NewGameSave() {
    tg::TSity city;
    tg::EnterpriseNameList names;
    tg::PolicyFields fields(city);
    city.CityName = tg::golden::NewGameCityName;
    tg::InitNewGame(city, names, fields);
    tg::golden::FixedDraws draws(tg::golden::NewGameDraws);
    return tg::EncodeSavedGame(city, draws);
}

std::string MidGameSave() {
    tg::EnterpriseNameList names;
    // The names must be filled first: MidGameCity takes entries 6 to 8 of the list for its
    // enterprises.
    tg::FillEnterpriseNames(names, tg::NameFill::BeforeLoad);
    tg::golden::FixedDraws draws(tg::golden::MidGameDraws);
    return tg::EncodeSavedGame(tg::golden::MidGameCity(names), draws);
}

std::string Table() {
    tg::golden::FixedDraws draws(tg::golden::TableDraws);
    return tg::EncodeHighScores(tg::golden::FullTable(), draws);
}

std::string Record() {
    tg::golden::FixedDraws draws(tg::golden::RecordDraws);
    return tg::BuildRecordFile(tg::golden::RecordChronicle(), tg::golden::RecordTally(), tg::golden::RecordCity,
                               tg::golden::RecordScore, tg::golden::RecordStage, draws);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tg_make_golden <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // A folder that exists already is no error, so a rerun writes over the files in place.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "tg_make_golden: cannot create %s\n", folder.c_str());
        return 1;
    }
    namespace g = tg::golden;
    // The chain stops at the first file that cannot be written: those before it are already
    // replaced, those after it are neither built nor touched. The exit code is then 1, while wrong
    // usage gives 2.
    const bool ok = Write(folder / g::NewGameFile, NewGameSave()) && Write(folder / g::MidGameFile, MidGameSave()) &&
                    Write(folder / g::TableFile, Table()) && Write(folder / g::RecordFile, Record()) &&
                    Write(folder / g::OptionsFile, tg::BuildOptionsFile(g::SomeOptions()));
    return ok ? 0 : 1;
}
