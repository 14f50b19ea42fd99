// The committed golden files: each is read back, its values checked against
// numbers written out here, and written again with the draws it was made
// with, which must give the same bytes. A format change fails here before it
// can make the players' old saves and tables unreadable.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sim/new_game.h"
#include "sim/policy_inputs.h"
#include "storage/cp1251_codec.h"
#include "storage/high_scores.h"
#include "storage/options_file.h"
#include "storage/record_file.h"
#include "storage/saved_game.h"
#include "tests/golden/golden_inputs.h"
#include "tests/storage/storage_fixtures.h"

namespace tg::test {
namespace {

std::string Golden(const char* name) {
    const std::filesystem::path path = std::filesystem::path(TG_GOLDEN_DIR) / name;
    const std::string bytes = ReadAll(path);
    EXPECT_FALSE(bytes.empty()) << path;
    return bytes;
}

std::vector<std::string> CrlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    EXPECT_EQ(start, bytes.size()) << "the last line ends in CR LF";
    return lines;
}

EnterpriseNameList LoadNames() {
    EnterpriseNameList names;
    FillEnterpriseNames(names, NameFill::BeforeLoad);
    return names;
}

}  // namespace

TEST(GoldenSavedGame, NewGameReadsBackAndIsWrittenAgainByteForByte) {
    const std::string file = Golden(golden::NewGameFile);
    ASSERT_EQ(file.size(), 2704u);  // N = 71, M = 24, no enterprise: 4N + 4M + 2324
    EXPECT_EQ(WordAt(file, 0), 71);
    EXPECT_EQ(WordAt(file, 292), 17);          // the key after N + 1 padding words
    EXPECT_EQ(WordAt(file, 444), 1900 * 20);   // Year × (key + 3)
    EXPECT_EQ(WordAt(file, 448), 0);           // Month 0 × (key + 14)
    EXPECT_EQ(static_cast<unsigned char>(file[368]), 8u);  // the name's length
    // 'Н' (0xCD) + the first name offset (12) + the first copy's addend (7)
    EXPECT_EQ(static_cast<unsigned char>(file[369]), 0xCDu + 12u + 7u);

    TSity city;
    ASSERT_TRUE(DecodeSavedGame(file, LoadNames(), city));
    EXPECT_EQ(city.Year, 1900);
    EXPECT_EQ(city.Month, 0);
    EXPECT_EQ(city.Finance, 1000);
    EXPECT_EQ(city.CityName, "Новоград");
    EXPECT_EQ(city.Stage, 0);
    EXPECT_EQ(city.EnterpriseCount, 0);
    EXPECT_EQ(city.Chronicle, (TChronicle{0, 0, 2050, 2050, 2050}));

    TSity fresh;
    EnterpriseNameList names;
    PolicyFields fields(fresh);
    fresh.CityName = "Новоград";
    InitNewGame(fresh, names, fields);
    EXPECT_EQ(city, fresh);

    golden::FixedDraws draws(golden::NewGameDraws);
    EXPECT_EQ(EncodeSavedGame(city, draws), file);
}

TEST(GoldenSavedGame, MidGameCityReadsBackAndIsWrittenAgainByteForByte) {
    const std::string file = Golden(golden::MidGameFile);
    ASSERT_EQ(file.size(), 2720u);  // N = 56, M = 19, three enterprises
    EXPECT_EQ(WordAt(file, 232), 65);               // the key
    EXPECT_EQ(WordAt(file, 384), 1931 * 68);        // Year × (65 + 3)
    EXPECT_EQ(WordAt(file, 388), 7 * 79);           // Month × (65 + 14)
    EXPECT_EQ(WordAt(file, 1452), 611 * 75);        // PlayMinutes of the first copy: × (65 + 10)
    EXPECT_EQ(WordAt(file, 2700), 611 * 67);        // and of the second: × (65 + 2)
    EXPECT_EQ(WordAt(file, 2716), 2050 * 74);       // Stage3Year, the file's last word: × (65 + 9)
    // 'Т' (0xD2) + 10 + 7 in the first copy; the second copy adds 19.
    EXPECT_EQ(static_cast<unsigned char>(file[309]), 0xD2u + 10u + 7u);

    const EnterpriseNameList names = LoadNames();
    TSity city;
    ASSERT_TRUE(DecodeSavedGame(file, names, city));
    EXPECT_EQ(city.Year, 1931);
    EXPECT_EQ(city.Month, 7);
    EXPECT_EQ(city.Finance, -2750);
    EXPECT_EQ(city.DebtTimer, 8);
    EXPECT_EQ(city.CityName, "Тихий Дол");
    EXPECT_EQ(city.Population, 1312);
    EXPECT_EQ(city.Urban, 901);
    EXPECT_EQ(city.Stage, 2);
    ASSERT_EQ(city.Enterprises.size(), 3u);
    EXPECT_EQ(city.Enterprises[0], (TPredpriatie{"ПромУголь", -90, 1921, 40}));
    EXPECT_EQ(city.Enterprises[1], (TPredpriatie{"Авто канцерн", 60, 1925, 33}));
    EXPECT_EQ(city.Enterprises[2], (TPredpriatie{"Такси \"Бриз\"", 210, 1929, 26}));
    EXPECT_EQ(city.Tally, (TTally{1234567, 40321, 5120, 9876, 7654, 3, 2, 1, 4, 0, 2}));
    EXPECT_EQ(city.Chronicle, (TChronicle{611, 4, 1911, 1927, 2050}));
    EXPECT_EQ(city, golden::MidGameCity(names));

    golden::FixedDraws draws(golden::MidGameDraws);
    EXPECT_EQ(EncodeSavedGame(city, draws), file);
}

TEST(GoldenHighScores, FullTableReadsBackAndIsWrittenAgainByteForByte) {
    const std::string file = Golden(golden::TableFile);
    ASSERT_EQ(file.size(), 2384u);  // 4N + 2276 with N = 27
    EXPECT_EQ(WordAt(file, 116), 96);                 // the key
    EXPECT_EQ(WordAt(file, 192), 17894);              // the sum of the scores, plain
    EXPECT_EQ(WordAt(file, 2324), 9120 * (96 + 17));  // row 1 in block A
    EXPECT_EQ(WordAt(file, 2352), 9120 * (96 + 4));   // row 1 in block B
    EXPECT_EQ(WordAt(file, 2380), 17894 * 96);        // the sum × key

    HighScoreTable table;
    ASSERT_TRUE(DecodeHighScores(file, table));
    const HighScoreTable expected = {{
        {"Тихоград", "mer@tikhograd.ru", 9120},
        {"Верхние Пеньки", "mer@tikhograd.ru", 4410},
        {"Озёрск", "ozersk@mail.exampl", 2205}, // cut to 18 characters
        {"Ivanovo", "ivan@example.org", 1500},
        {"Ёлкино-на-Волге-18", "mer@tikhograd.ru", 612},
        {"Дол", "d@d.d", 87},
        {"Град", "mer@tikhograd.ru", -40},
    }};
    EXPECT_EQ(table, expected);

    golden::FixedDraws draws(golden::TableDraws);
    EXPECT_EQ(EncodeHighScores(table, draws), file);
}

// Both score copies of row 4 changed alike (1500 → 1501): only the two sums
// can tell, and only both sums changed with them make the table whole again.
TEST(GoldenHighScores, AScoreChangedInBothCopiesIsCaughtByTheSums) {
    const std::string golden = Golden(golden::TableFile);
    ASSERT_EQ(golden.size(), 2384u);
    struct Case {
        const char* What;
        bool PlainSum, KeyedSum;
        Fault Expected;
    };
    const Case cases[] = {
        {"sums left as they were", false, false, Fault::Damaged},
        {"plain sum only", true, false, Fault::Damaged},
        {"keyed sum only", false, true, Fault::Damaged},
        {"both sums", true, true, Fault::None},
    };
    for (const Case& c : cases) {
        std::string file = golden;
        PutWord(file, 2336, 1501 * (96 + 11));  // block A, row 4
        PutWord(file, 2364, 1501 * (96 + 14));  // block B, row 4
        if (c.PlainSum) PutWord(file, 192, 17895);
        if (c.KeyedSum) PutWord(file, 2380, 17895 * 96);
        HighScoreTable table;
        EXPECT_EQ(DecodeHighScores(file, table).Kind, c.Expected) << c.What;
        EXPECT_EQ(table[3].Score, 1501) << c.What;
    }
}

TEST(GoldenRecordFile, CheckLinesReadBackAndTheFileIsMadeAgainByteForByte) {
    const std::string file = Golden(golden::RecordFile);
    const std::vector<std::string> lines = CrlfLines(file);
    ASSERT_EQ(lines.size(), 54u);
    EXPECT_EQ(DecodeCp1251(lines[0]), "Файл предназначен для доступа к серверу игры \"Тихоград\".");
    EXPECT_EQ(DecodeCp1251(lines[17]), "Тихий Дол");
    // The plain values: the score, the totals and counts, the chronicle.
    const std::vector<std::string> plain = {"612", "1234567", "40321", "5120", "9876", "7654", "3", "2",
                                            "1",   "4",       "0",     "2",    "611",  "4",    "1911", "1927",
                                            "2050"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 18, lines.begin() + 35), plain);
    EXPECT_EQ(lines[35], "29");  // the key
    // Each value × 29 plus its own addend, the stage last.
    const std::vector<std::string> checks = {
        "17755",  "35802456", "1169312", "148501", "286413", "221983", "92",    "69",    "48",
        "118",    "15",       "81",      "17723",  "130",    "55427",  "55903", "59456", "70"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 36, lines.end()), checks);

    golden::FixedDraws draws(golden::RecordDraws);
    EXPECT_EQ(BuildRecordFile(TChronicle{611, 4, 1911, 1927, 2050},
                              TTally{1234567, 40321, 5120, 9876, 7654, 3, 2, 1, 4, 0, 2}, "Тихий Дол", 612, 2, draws),
              file);
    EXPECT_EQ(RecordFileName("Тихий Дол", 612), "Тихий Дол612.txt");
}

TEST(GoldenOptionsFile, ReadsBackAndIsWrittenAgainByteForByte) {
    const std::string file = Golden(golden::OptionsFile);
    const std::vector<std::string> lines = CrlfLines(file);
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(DecodeCp1251(lines[0]), "Файл настроек для игры \"Тихоград\".");
    // Each key, its value beneath it, an empty line between the pairs.
    const std::vector<std::string> settings = {
        "Music:",      "yes", "", "Graphic:", "no", "", "AutoSave:", "yes", "", "SoundCart:", "no", "",
        "DinamikHelp:", "yes", "", "KolMusic:", "12", "", "SpeedAutoStep:", "3"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 20, lines.end()), settings);

    GameOptions options;
    EXPECT_FALSE(ReadOptionsText(file, options));
    EXPECT_EQ(options, (GameOptions{0, 1, 0, 1, 12, 0, 3, 1}));
    EXPECT_EQ(BuildOptionsFile(options), file);
}

}  // namespace tg::test
