// Layout and round trip of saved games.
#include "storage/saved_game.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/numeric.h"
#include "storage/cp1251_codec.h"
#include "storage/saved_game_format.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/recording_host.h"

namespace tg {
namespace {

using test::PlayedCity;
using test::WordAt;

// Checks the bytes an encoded city consists of, and what comes back when they are decoded.
// ParseLayout finds the parts of a file from the counts in it, and the layout tests compare words
// at those places with values worked out by hand; AfterRoundTrip states which losses a load may
// show. Scripted draws pin the sizes, the keys and the order of drawing, while seeded generators
// cover many keys. The last tests go through SaveGame and AutoSaveGame to check the save count,
// the reseeding and the file names on disk.
EnterpriseNameList Names(NameFill fill) {
    EnterpriseNameList names;
    FillEnterpriseNames(names, fill);
    return names;
}

// What a save gives back: reals as whole numbers (pipes rounded, halves to
// even; levels with the fraction dropped), the name cut to 18 characters and
// the enterprise names taken from the list as if the live ones were the
// youngest.
TSity AfterRoundTrip(TSity c, const EnterpriseNameList& names) {
    // In the default rounding mode nearbyint takes a half to the even neighbour, 2.5 to 2 and 3.5
    // to 4; trunc below goes towards zero, so -3.9999 becomes -3.
    for (double& v : c.ScienceFastPipe.Data) v = std::nearbyint(v);
    for (double& v : c.ScienceLongPipe.Data) v = std::nearbyint(v);
    for (double* v : {&c.ScienceFast, &c.ScienceLong, &c.SportLevel, &c.OlympicProgress, &c.MedicineLevel,
                      &c.EpidemicProgress, &c.PoliceLevel, &c.IncidentProgress, &c.Crime, &c.ApparatusLevel,
                      &c.CorruptionStart}) {
        *v = std::trunc(*v);
    }
    c.CityName = FirstCharacters(c.CityName, 18);
    for (std::size_t j = 0; j < c.Enterprises.size(); ++j) {
        // With NextEnterprise = 6 and two enterprises, the names are entries 4 and 5 of the list,
        // whatever the live ones were called.
        c.Enterprises[j].Name = names[c.NextEnterprise - c.EnterpriseCount + j];
    }
    return c;
}

// Where the parts of a file lie, read from the file itself.
struct Layout {
    std::size_t N, K, M, E;
    std::size_t Offsets, Copy1, Copy2, Size;
};

// The first count is followed by N + 1 padding words, which puts K at 4N + 8; 18 offset words then
// lead to copy one at 4N + 84. A copy takes 1116 bytes plus 16 per enterprise, and M with its M +
// 1 padding words stands between the two. The number of enterprises comes from the caller and must
// match the file, or everything from M on is misplaced.
Layout ParseLayout(std::string_view file, std::size_t enterprises) {
    Layout l{};
    l.E = enterprises;
    l.N = static_cast<std::size_t>(WordAt(file, 0));
    l.K = static_cast<std::size_t>(WordAt(file, 4 * l.N + 8));
    l.Offsets = 4 * l.N + 12;
    l.Copy1 = 4 * l.N + 84;
    l.M = static_cast<std::size_t>(WordAt(file, 4 * l.N + 1200 + 16 * l.E));
    l.Copy2 = 4 * l.N + 4 * l.M + 1208 + 16 * l.E;
    l.Size = 4 * l.N + 4 * l.M + 2324 + 32 * l.E;
    return l;
}

TEST(StorageSavedGameLayout, PartsLieWhereTheirCountsPutThemAndNothingFollows) {
    const auto names = Names(NameFill::NewGame);
    // Zero and four are the ends of the range: a save with five enterprises is refused on loading.
    for (std::size_t e : {0u, 1u, 3u, 4u}) {
        TSity city = PlayedCity(names);
        city.Enterprises.resize(e);
        city.EnterpriseCount = static_cast<std::uint8_t>(e);
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            Generator rng(SystemTimeOfDayMs, seed * 7919);
            const std::string file = EncodeSavedGame(city, rng);
            const Layout l = ParseLayout(file, e);
            ASSERT_GE(l.N, 50u); ASSERT_LE(l.N, 74u);
            ASSERT_GE(l.M, 5u); ASSERT_LE(l.M, 29u);
            ASSERT_GE(l.K, 1u); ASSERT_LE(l.K, 99u);
            ASSERT_EQ(file.size(), l.Size) << "N " << l.N << " M " << l.M << " E " << e;
            // The bound is inclusive because N counts one word fewer than the padding has.
            for (std::size_t i = 0; i <= l.N; ++i) {
                const std::int32_t pad = WordAt(file, 4 + 4 * i);
                ASSERT_TRUE(pad >= 0 && pad < 999999999);
            }
            for (std::size_t i = 0; i < 18; ++i) {
                const std::int32_t o = WordAt(file, l.Offsets + 4 * i);
                ASSERT_TRUE(o >= 0 && o <= 24);
            }
        }
    }
}

TEST(StorageSavedGameLayout, SizesRunFrom2544To2864Bytes) {
    EXPECT_EQ(saved_game::FileBytes(50, 5, 0), 2544u);
    EXPECT_EQ(saved_game::FileBytes(74, 29, 4), 2864u);
    // The extremes of the draws, scripted: N = 50, M = 5 and N = 74, M = 29.
    const auto names = Names(NameFill::NewGame);
    for (const auto& [nDraw, mDraw, e, size] : {std::tuple{0, 0, 0u, 2544u}, std::tuple{24, 24, 4u, 2864u}}) {
        TSity city = PlayedCity(names);
        city.NextEnterprise = 10;
        city.EnterpriseCount = static_cast<std::uint8_t>(e);
        city.Enterprises.resize(e);
        test::ScriptedRandom rng;
        // The script must follow the encoder's order exactly: N's draw, N + 1 padding words, K's
        // draw, 18 offsets, M's draw. One padding word too few would turn K's draw into padding
        // and shift the rest. The sizes are 200 + 20 + 2324 = 2544 and 296 + 116 + 2324 + 128 =
        // 2864.
        rng.Script.push_back(nDraw);
        for (int i = 0; i <= 50 + nDraw; ++i) rng.Script.push_back(i);
        rng.Script.push_back(41);  // K = 42
        for (int i = 0; i < 18; ++i) rng.Script.push_back(i);
        rng.Script.push_back(mDraw);
        EXPECT_EQ(EncodeSavedGame(city, rng).size(), size);
    }
}

TEST(StorageSavedGameLayout, DrawsComeInFileOrder) {
    const auto names = Names(NameFill::NewGame);
    test::ScriptedRandom rng;
    rng.Script = {3};  // N = 53, then zeros: K = 1, M = 5
    EncodeSavedGame(PlayedCity(names), rng);
    std::vector<std::int32_t> bounds;
    for (const auto& d : rng.Draws) bounds.push_back(d.first);
    // N = 53 takes 54 padding draws and M = 5 takes 6. The list ends there, so writing the two
    // copies draws nothing. An added or moved draw would change what a game sharing the generator
    // draws next.
    std::vector<std::int32_t> expected{25};
    expected.insert(expected.end(), 54, 999999999);
    expected.push_back(99);
    expected.insert(expected.end(), 18, 25);
    expected.push_back(25);
    expected.insert(expected.end(), 6, 999999999);
    EXPECT_EQ(bounds, expected);
}

TEST(StorageSavedGameLayout, EveryWordIsItsValueTimesKeyPlusTheFieldsOffset) {
    const auto names = Names(NameFill::NewGame);
    const TSity city = PlayedCity(names);
    Generator rng(SystemTimeOfDayMs, 99);
    const std::string file = EncodeSavedGame(city, rng);
    const Layout l = ParseLayout(file, 3);
    const std::size_t E16 = 16 * l.E;
    struct Word {
        std::size_t At;
        std::int64_t Value;
        std::int64_t Offset[2];  // the field's offset in the first and the second copy
    };
    // Literal values are in stored form, pipes rounded and levels without their fraction. Both the
    // first and the third enterprise expect 6 as index, so that word does not grow with the
    // record's place. Rows with E16 lie behind the records; History[9][12] is cell 9 * 12 + 11 =
    // 119, hence 476 bytes in.
    const Word words[] = {
        {76, city.Year, {3, 11}},
        {80, city.Month, {14, 5}},
        {84, city.Finance, {6, 21}},
        {88, city.DebtTimer, {9, 2}},
        {92, city.NextEnterprise, {17, 8}},
        {96, city.EnterpriseCount, {4, 13}},
        {100, city.Stage, {12, 23}},
        {104, city.PollTax, {2, 16}},
        {124, city.WaterTax, {22, 9}},
        {128, city.EducationFund[1], {7, 14}},
        {144, city.EducationFund[5], {7, 14}},
        {328, city.ScienceLongFund[1], {20, 2}},
        {344, city.ScienceLongFund[5], {20, 2}},
        {348, 11, {9, 22}},   // 10.55 rounded
        {364, 52, {9, 22}},   // 51.55
        {368, 4, {23, 11}},    // 3.75
        {464, 94, {23, 11}},   // 93.75
        {468, city.NobelThreshold, {6, 13}},
        {472, 812, {14, 3}},
        {480, city.Population, {17, 5}},
        {500, 14, {24, 6}},
        {508, city.CultureLevel, {15, 23}},
        {536, 37, {10, 15}},
        {544, 12, {18, 2}},
        {548, city.EpidemicDeaths, {2, 19}},
        {568, city.EscapeLength, {12, 3}},
        {572, 6, {5, 22}},
        {576, city.Enterprises[0].Founded, {14, 8}},
        {580, city.Enterprises[0].MonthsLeft, {23, 16}},
        {584, city.Enterprises[0].Income, {8, 11}},
        {604, 6, {5, 22}},
        {616, city.Enterprises[2].Income, {8, 11}},
        {572 + E16, city.History[0][1], {1, 6}},
        {572 + E16 + 476, city.History[9][12], {1, 6}},
        {1052 + E16, city.Tally.TotalPopulation, {3, 1}},
        {1076 + E16, city.Tally.NobelCount, {11, 24}},
        {1092 + E16, city.Tally.EscapeCount, {13, 18}},
        {1096 + E16, city.Chronicle.PlayMinutes, {10, 2}},
        {1112 + E16, city.Chronicle.Stage3Year, {18, 9}},
    };
    for (std::size_t copy = 0; copy < 2; ++copy) {
        const std::size_t start = copy == 0 ? l.Copy1 : l.Copy2;
        for (const Word& w : words) {
            // With K = 42 the first pipe cell, 11, is stored as 11 * 51 = 561 in copy one and 11 *
            // 64 = 704 in copy two.
            const std::int64_t m = static_cast<std::int64_t>(l.K) + w.Offset[copy];
            EXPECT_EQ(WordAt(file, start + w.At), Wrap32(w.Value * m)) << "copy " << copy + 1 << " at " << w.At;
        }
    }
}

TEST(StorageSavedGameLayout, NameFieldHoldsLengthScrambledCharactersAndTheOffsetEcho) {
    const auto names = Names(NameFill::NewGame);
    TSity city = PlayedCity(names);
    city.CityName = "Град Ё";
    Generator rng(SystemTimeOfDayMs, 5);
    const std::string file = EncodeSavedGame(city, rng);
    const Layout l = ParseLayout(file, 3);
    const std::string stored = EncodeCp1251(city.CityName).Bytes;
    for (std::size_t copy = 0; copy < 2; ++copy) {
        const std::size_t start = copy == 0 ? l.Copy1 : l.Copy2;
        EXPECT_EQ(static_cast<unsigned char>(file[start]), stored.size());
        for (std::size_t i = 1; i <= stored.size(); ++i) {
            const unsigned o = static_cast<unsigned>(WordAt(file, l.Offsets + 4 * (i - 1)));
            // The sum wraps within a byte: a stored 240 with offset 24 and addend 7 gives 271,
            // kept as 15. The length byte before the characters is not scrambled.
            const unsigned expected =
                (static_cast<unsigned char>(stored[i - 1]) + o + (copy == 0 ? 7u : 19u)) & 0xFF;  // the copy's addend
            EXPECT_EQ(static_cast<unsigned char>(file[start + i]), expected) << "copy " << copy + 1 << " char " << i;
        }
        // The 57 bytes between the 18 name places and the year at 76 repeat the start of the
        // offset table, 14 whole words and one byte of the next.
        EXPECT_EQ(file.substr(start + 19, 57), file.substr(l.Offsets, 57));
    }
}

TEST(StorageSavedGame, RoundTripLosesExactlyFractionsAndTheNameTail) {
    const auto names = Names(NameFill::NewGame);
    TSity city = PlayedCity(names);
    // Levels just below and above whole numbers, of both signs.
    city.SportLevel = 5.9999;
    city.OlympicProgress = 0.99999;
    city.Crime = 99.9999999;
    city.CorruptionStart = -3.9999;
    city.ApparatusLevel = -0.5;
    city.PoliceLevel = 5.995;  // within 1/(2m) of 6 for the larger multipliers only
    // One expectation serves 400 seeds, so the result may not depend on the key. The levels set
    // above become 5, 0, 99, -3, 0 and 5; the -0 that trunc makes of -0.5 compares equal to 0.
    const TSity expected = AfterRoundTrip(city, names);
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        Generator rng(SystemTimeOfDayMs, seed);
        TSity loaded;
        ASSERT_TRUE(DecodeSavedGame(EncodeSavedGame(city, rng), names, loaded)) << "seed " << seed;
        ASSERT_EQ(loaded, expected) << "seed " << seed;
    }
}

TEST(StorageSavedGame, PipeCellsComeBackRoundedHalvesToEven) {
    const auto names = Names(NameFill::NewGame);
    TSity city = PlayedCity(names);
    const double cells[] = {2.5, 3.5, -1.5, 0.5, 7.49, -7.51};
    const double back[] = {2, 4, -2, 0, 7, -8};
    // Pipe cells are numbered from 1. Five values go to the start of one pipe, the sixth to the
    // last cell of the other.
    for (std::size_t i = 0; i < 5; ++i) city.ScienceFastPipe[i + 1] = cells[i];
    city.ScienceLongPipe[25] = cells[5];
    Generator rng(SystemTimeOfDayMs, 3);
    TSity loaded;
    ASSERT_TRUE(DecodeSavedGame(EncodeSavedGame(city, rng), names, loaded));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(loaded.ScienceFastPipe[i + 1], back[i]) << cells[i];
    EXPECT_EQ(loaded.ScienceLongPipe[25], back[5]);
}

TEST(StorageSavedGame, LevelsComeBackWithTheFractionDroppedWhateverTheKey) {
    const auto names = Names(NameFill::NewGame);
    TSity city = PlayedCity(names);
    city.SportLevel = 7.5;
    city.MedicineLevel = -2.5;
    for (std::int32_t keyDraw = 0; keyDraw < 99; ++keyDraw) {
        test::ScriptedRandom rng;
        // A draw of 0 makes N = 50, which takes 51 padding draws, so the next scripted number is
        // the one that sets K. The loop covers each key from 1 to 99.
        rng.Script = {0};
        rng.Script.insert(rng.Script.end(), 51, 0);
        rng.Script.push_back(keyDraw);
        TSity loaded;
        ASSERT_TRUE(DecodeSavedGame(EncodeSavedGame(city, rng), names, loaded));
        EXPECT_EQ(loaded.SportLevel, 7.0) << "K " << keyDraw + 1;
        EXPECT_EQ(loaded.MedicineLevel, -2.0) << "K " << keyDraw + 1;
    }
}

TEST(StorageSavedGame, NameOfEighteenCharactersIsKeptALongerOneCut) {
    const auto names = Names(NameFill::NewGame);
    struct Case {
        std::string Name, Back;
    };
    // The limit counts characters, not UTF-8 bytes: the first name is 36 bytes long and is kept
    // whole.
    const Case cases[] = {
        {"Абвгдеёжзийклмнопр", "Абвгдеёжзийклмнопр"},
        {"Абвгдеёжзийклмнопрст", "Абвгдеёжзийклмнопр"},
        {"", ""},
        {"Город №1 «Ёж»", "Город №1 «Ёж»"},
    };
    for (const Case& c : cases) {
        TSity city = PlayedCity(names);
        city.CityName = c.Name;
        Generator rng(SystemTimeOfDayMs, 11);
        TSity loaded;
        ASSERT_TRUE(DecodeSavedGame(EncodeSavedGame(city, rng), names, loaded)) << c.Name;
        EXPECT_EQ(loaded.CityName, c.Back);
    }
}

TEST(StorageSavedGame, EnterprisesTakeTheirNamesFromTheListOfTheLoad) {
    // The two lists spell this name differently, which shows that a file holds an index and not
    // the name.
    const auto newGame = Names(NameFill::NewGame);
    const auto beforeLoad = Names(NameFill::BeforeLoad);
    TSity city = PlayedCity(newGame);  // its second enterprise is "Авто концерн"
    ASSERT_EQ(city.Enterprises[1].Name, "Авто концерн");
    Generator rng(SystemTimeOfDayMs, 17);
    TSity loaded;
    ASSERT_TRUE(DecodeSavedGame(EncodeSavedGame(city, rng), beforeLoad, loaded));
    EXPECT_EQ(loaded.Enterprises[1].Name, "Авто канцерн");

    // An older enterprise went bankrupt before a younger one: the names move.
    city = PlayedCity(newGame);
    city.NextEnterprise = 6;
    city.EnterpriseCount = 2;
    // The live names are entries 2 and 5, but the load gives out 6 - 2 = 4 and 5. The first
    // enterprise is thus renamed while its numbers stay with it.
    city.Enterprises = {{newGame[2], 50, 1910, 3}, {newGame[5], -20, 1925, 12}};
    TSity moved;
    ASSERT_TRUE(DecodeSavedGame(EncodeSavedGame(city, rng), newGame, moved));
    ASSERT_EQ(moved.Enterprises.size(), 2u);
    EXPECT_EQ(moved.Enterprises[0], (TPredpriatie{newGame[4], 50, 1910, 3}));
    EXPECT_EQ(moved.Enterprises[1], (TPredpriatie{newGame[5], -20, 1925, 12}));
}

TEST(StorageSavedGame, ACityWithoutEnterprisesWritesNoRecords) {
    const auto names = Names(NameFill::NewGame);
    TSity city = PlayedCity(names);
    city.Enterprises.clear();
    city.EnterpriseCount = 0;
    Generator rng(SystemTimeOfDayMs, 23);
    const std::string file = EncodeSavedGame(city, rng);
    const Layout l = ParseLayout(file, 0);
    EXPECT_EQ(file.size(), 4 * l.N + 4 * l.M + 2324);
    TSity loaded;
    ASSERT_TRUE(DecodeSavedGame(file, names, loaded));
    EXPECT_TRUE(loaded.Enterprises.empty());
}

TEST(StorageSavedGame, TwoSavesOfOneGameDifferAsFilesAndLoadEqualButForTheCount) {
    const auto names = Names(NameFill::NewGame);
    test::TempFolder dir;
    TSity city = PlayedCity(names);
    // Rounding 5.995 * m would give 6m for multipliers below 100 and less above, so two keys could
    // load different levels. With the fraction dropped before scaling, both load 5.
    city.SportLevel = 5.995;  // near a whole number: no longer a reason to differ
    Generator rng(SteppingClock(36000000, 1234));
    ASSERT_TRUE(SaveGame(city, rng, dir.Path(), "first"));
    ASSERT_TRUE(SaveGame(city, rng, dir.Path(), "second.tgr"));
    const std::string a = test::ReadAll(dir / "first.tgr");
    const std::string b = test::ReadAll(dir / "second.tgr");
    EXPECT_NE(a, b);

    TSity first, second;
    test::RecordingHost host;
    ASSERT_TRUE(LoadGame(first, names, host, dir.Path(), "first.tgr"));
    ASSERT_TRUE(LoadGame(second, names, host, dir.Path(), "second.tgr"));
    EXPECT_TRUE(host.Boxes.empty());
    // The count is raised before encoding, so each file includes its own save; it is evened out
    // here to compare the rest.
    EXPECT_EQ(first.Chronicle.SaveCount + 1, second.Chronicle.SaveCount);
    second.Chronicle.SaveCount = first.Chronicle.SaveCount;
    EXPECT_EQ(first, second);
}

TEST(StorageSavedGame, SavingCountsReseedsAndWritesUnderTheRuleName) {
    const auto names = Names(NameFill::NewGame);
    test::TempFolder dir;
    TSity city = PlayedCity(names);
    const std::int32_t before = city.Chronicle.SaveCount;
    test::ScriptedRandom rng;
    // The script is empty, so the draws are zeros. That is enough here, as the checks concern the
    // reseeding, the count and the path.
    const Outcome r = SaveGame(city, rng, dir.Path(), "Город");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.Path, dir / "Город.tgr");
    EXPECT_EQ(rng.Reseeds, 1);
    EXPECT_EQ(city.Chronicle.SaveCount, before + 1);
    TSity loaded;
    ASSERT_TRUE(DecodeSavedGame(test::ReadAll(dir / "Город.tgr"), names, loaded));
    EXPECT_EQ(loaded.Chronicle.SaveCount, before + 1);

    // A save that cannot be written says so, costs nothing, and still draws.
    const int reseeds = rng.Reseeds;
    // The folder is not created for the player. The file holds the raised count, yet the city may
    // keep it only if the write succeeds, while the reseeding happens either way.
    const Outcome failed = SaveGame(city, rng, dir / "no such folder", "x");
    EXPECT_FALSE(failed);
    EXPECT_EQ(city.Chronicle.SaveCount, before + 1);
    EXPECT_EQ(rng.Reseeds, reseeds + 1);
}

TEST(StorageSavedGame, AutoSaveWritesAutoSaveTgrInTheFolder) {
    const auto names = Names(NameFill::NewGame);
    test::TempFolder dir;
    TSity city = PlayedCity(names);
    Generator rng;
    ASSERT_TRUE(AutoSaveGame(city, rng, dir.Path()));
    ASSERT_TRUE(AutoSaveGame(city, rng, dir.Path()));
    // The second autosave replaces the first, and no helper file may stay behind.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"AutoSave.tgr"});
    TSity loaded;
    ASSERT_TRUE(DecodeSavedGame(test::ReadAll(dir / "AutoSave.tgr"), names, loaded));
    EXPECT_EQ(loaded.Chronicle.SaveCount, city.Chronicle.SaveCount);
}

TEST(StorageSavedGame, FileNameRule) {
    // The ending is added unless the name already ends in exactly \".tgr\": capitals, a missing
    // dot or a trailing space do not count. A bare \".tgr\" is kept, and a path in front passes
    // through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"Город", "Город.tgr"},     {"Город.tgr", "Город.tgr"}, {"Город.TGR", "Город.TGR.tgr"},
        {"tgr", "tgr.tgr"},         {".tgr", ".tgr"},           {"", ".tgr"},
        {"a.tg", "a.tg.tgr"},       {"/home/p/Игра.tgr", "/home/p/Игра.tgr"},
        {"Игра.tgr ", "Игра.tgr .tgr"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(SavedGameFileName(name), file) << name;
}

}  // namespace
}  // namespace tg
