// Saves that were edited, cut short or never written by the game.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "sim/numeric.h"
#include "storage/saved_game.h"
#include "storage/saved_game_format.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/recording_host.h"

namespace tg {
namespace {

using saved_game::Field;
using test::PlayedCity;
using test::PutWord;
using test::WordAt;

// Takes saves encoded in memory, changes bytes, words or the length, and checks what loading makes
// of them. MakeSave encodes a city and follows the file's own counts to its two copies; Save::M
// gives the multiplier a field is stored under, so an edit can be a proper product of another
// value. Copy one supplies the loaded values and copy two is compared with it, so the tests tell
// damage in one copy from values that are wrong in both. Tests through LoadGame also check the box
// shown to the player.
EnterpriseNameList Names() {
    EnterpriseNameList names;
    FillEnterpriseNames(names, NameFill::BeforeLoad);
    return names;
}

// The offsets of the fields these tests edit, in the first and the second
// copy, as every save on disk has them.
std::int32_t WrittenOffset(std::size_t copy, Field f) {
    struct Known {
        Field Of;
        std::int32_t Copy[2];
    };
    // These are literals, not taken from the codec: an edit scaled with a stale offset would
    // decode to another value than the test means.
    static const Known known[] = {
        {Field::Year, {3, 11}},           {Field::Month, {14, 5}},          {Field::EducationFund, {7, 14}},
        {Field::ScienceFastPipe, {9, 22}}, {Field::Population, {17, 5}},    {Field::SportLevel, {24, 6}},
        {Field::EnterpriseNameIndex, {5, 22}}, {Field::EnterpriseIncome, {8, 11}}, {Field::History, {1, 6}},
        {Field::NobelCount, {11, 24}},    {Field::Stage1Year, {15, 21}},
    };
    for (const Known& k : known) {
        if (k.Of == f) return k.Copy[copy];
    }
    ADD_FAILURE() << "no written-out offset for field " << static_cast<int>(f);
    return 0;
}

// A file with the numbers needed to edit it. A word is the field's value times K plus that field's
// offset for the copy: with K = 42, Population is multiplied by 59 in copy one and by 47 in copy
// two. Copy1 and Copy2 are byte positions in File.
struct Save {
    std::string File;
    std::int32_t K;
    std::size_t Copy1, Copy2;
    std::int64_t M(std::size_t copy, Field f) const { return std::int64_t{K} + WrittenOffset(copy, f); }
    std::size_t Start(std::size_t copy) const { return copy == 0 ? Copy1 : Copy2; }
};

// The second count, m, lies behind the first copy, which grows by 16 bytes per enterprise. With n
// = 50, m = 5 and three enterprises, K is at 208, copy one at 284, m at 1448 and copy two at 1476.
// EnterpriseCount is used here, so a test must keep it equal to the vector's size.
Save MakeSave(const TSity& city, std::uint64_t seed = 42) {
    Generator rng(SystemTimeOfDayMs, seed);
    Save s;
    s.File = EncodeSavedGame(city, rng);
    const std::size_t n = static_cast<std::size_t>(WordAt(s.File, 0));
    const std::size_t e16 = 16 * city.EnterpriseCount;
    s.K = WordAt(s.File, 4 * n + 8);
    s.Copy1 = 4 * n + 84;
    const std::size_t m = static_cast<std::size_t>(WordAt(s.File, 4 * n + 1200 + e16));
    s.Copy2 = 4 * n + 4 * m + 1208 + e16;
    return s;
}

// Both lie before the enterprise records at 572, so the number of enterprises does not move them.
constexpr std::size_t PopulationAt = 480;  // within a copy
constexpr std::size_t SportLevelAt = 500;

TEST(StorageSavedGameDamage, AChangedWordOfCopyTwoIsReportedWithCopyOnesValuesKept) {
    const auto names = Names();
    const TSity city = PlayedCity(names);
    Save s = MakeSave(city);
    PutWord(s.File, s.Copy2 + PopulationAt, Wrap32((city.Population + 1) * s.M(1, Field::Population)));
    test::TempFolder dir;
    test::WriteAll(dir / "edited.tgr", s.File);

    TSity loaded;
    test::RecordingHost host;
    EXPECT_FALSE(LoadGame(loaded, names, host, dir.Path(), "edited.tgr"));
    ASSERT_EQ(host.Boxes.size(), 1u);
    EXPECT_EQ(host.Boxes[0].Kind, BoxKind::Error);
    EXPECT_FALSE(host.Boxes[0].YesNo);
    EXPECT_EQ(host.Boxes[0].Text, DamagedSaveMessage);
    EXPECT_EQ(loaded.Population, city.Population);
    EXPECT_EQ(loaded.CityName, city.CityName);
    EXPECT_EQ(loaded.Enterprises.size(), 3u);
}

// Each field kind of copy 2, changed so that it decodes to another value.
TEST(StorageSavedGameDamage, EveryKindOfFieldOfCopyTwoIsCompared) {
    const auto names = Names();
    const TSity city = PlayedCity(names);
    struct Edit {
        const char* What;
        std::size_t At;  // within copy 2
        std::int64_t NewValue;
        Field Of;
    };
    // The positions count on three enterprises: 572 + 16 is the second record, and 48 bytes of
    // records push the later fields back. The history has 12 cells to a row, so 4 * 60 is the
    // first cell of the sixth row. Apart from the row adding 256, a new value must differ from
    // copy one's after decoding.
    const Edit edits[] = {
        {"an 8-bit field", 80, city.Month + 1, Field::Month},
        {"an 8-bit field by 256", 80, city.Month + 256, Field::Month},
        {"a funding cell", 128 + 4 * 3, city.EducationFund[4] + 1, Field::EducationFund},
        {"a pipe cell", 348, 12, Field::ScienceFastPipe},
        {"a level", SportLevelAt, 15, Field::SportLevel},
        {"an enterprise's name index", 572 + 16, 5, Field::EnterpriseNameIndex},
        {"an enterprise's income", 572 + 16 + 12, 1, Field::EnterpriseIncome},
        {"a history cell", 572 + 48 + 4 * 60, 1, Field::History},
        {"an event count", 1076 + 48, city.Tally.NobelCount + 1, Field::NobelCount},
        {"a stage year", 1104 + 48, 1932, Field::Stage1Year},
    };
    for (const Edit& e : edits) {
        Save s = MakeSave(city);
        PutWord(s.File, s.Copy2 + e.At, Wrap32(e.NewValue * s.M(1, e.Of)));
        TSity loaded;
        const bool intact = static_cast<bool>(DecodeSavedGame(s.File, names, loaded));
        // 256 more in an 8-bit field is the same 8-bit value.
        EXPECT_EQ(intact, std::string_view(e.What) == "an 8-bit field by 256") << e.What;
    }
    // Byte 0 is the length, 1 and 9 are characters. As byte 12 serves as filler below, the
    // fixture's city name must have 9 to 11 characters.
    for (const std::size_t nameByte : {std::size_t{0}, std::size_t{1}, std::size_t{9}}) {
        Save s = MakeSave(city);
        s.File[s.Copy2 + nameByte] = static_cast<char>(s.File[s.Copy2 + nameByte] + 1);
        TSity loaded;
        EXPECT_FALSE(DecodeSavedGame(s.File, names, loaded)) << "name byte " << nameByte;
    }
    // A filler byte after the name is not part of it.
    Save s = MakeSave(city);
    s.File[s.Copy2 + 12] = static_cast<char>(s.File[s.Copy2 + 12] + 1);
    TSity loaded;
    EXPECT_TRUE(DecodeSavedGame(s.File, names, loaded));
}

TEST(StorageSavedGameDamage, AChangedWordOfCopyOneIsReportedWithItsValueLoaded) {
    const auto names = Names();
    const TSity city = PlayedCity(names);
    Save s = MakeSave(city);
    PutWord(s.File, s.Copy1 + PopulationAt, Wrap32(std::int64_t{777} * s.M(0, Field::Population)));
    TSity loaded;
    EXPECT_FALSE(DecodeSavedGame(s.File, names, loaded));
    EXPECT_EQ(loaded.Population, 777);
}

// A word of v * m + 1 stands for v + 1/m and must still load as v. With K = 42 the year's
// multiplier in copy one is 45, so the excess is 1/45.
TEST(StorageSavedGameDamage, OnePlusOnAnIntegerWordStillLoadsTheSameValue) {
    const auto names = Names();
    const TSity city = PlayedCity(names);
    const std::size_t integerWords[] = {76, 124, 104, 128, 468, PopulationAt, 548, 576, 1052 + 48, 1096 + 48};
    for (std::size_t copy = 0; copy < 2; ++copy) {
        for (const std::size_t at : integerWords) {
            Save s = MakeSave(city);
            const std::size_t pos = s.Start(copy) + at;
            PutWord(s.File, pos, Wrap32(std::int64_t{WordAt(s.File, pos)} + 1));
            TSity loaded;
            EXPECT_TRUE(DecodeSavedGame(s.File, names, loaded)) << "copy " << copy + 1 << " at " << at;
        }
    }
}

TEST(StorageSavedGameDamage, BytesAfterCopyTwoAreIgnored) {
    const auto names = Names();
    const TSity city = PlayedCity(names);
    const Save s = MakeSave(city);
    TSity plain, appended;
    ASSERT_TRUE(DecodeSavedGame(s.File, names, plain));
    std::string longer = s.File;
    for (int i = 0; i < 3000; ++i) longer.push_back(static_cast<char>(i * 31));
    test::TempFolder dir;
    test::WriteAll(dir / "long.tgr", longer);
    test::RecordingHost host;
    EXPECT_TRUE(LoadGame(appended, names, host, dir.Path(), "long.tgr"));
    EXPECT_EQ(appended, plain);
}

TEST(StorageSavedGameDamage, PaddingIsNeverLookedAt) {
    const auto names = Names();
    Save s = MakeSave(PlayedCity(names));
    // The word at 12 is in the first run of padding, at least 51 words long; the one 8 bytes
    // before copy two is the last but one of the second run. Both values are outside the 0 to
    // 999999998 that a save's padding holds.
    PutWord(s.File, 4 * 3, -12345);
    PutWord(s.File, s.Copy2 - 8, 0x7FFFFFFF);
    TSity loaded;
    EXPECT_TRUE(DecodeSavedGame(s.File, names, loaded));
}

TEST(StorageSavedGameDamage, EveryTruncationIsReportedAndAShortFirstCopyChangesNothing) {
    const auto names = Names();
    const TSity city = PlayedCity(names);
    const Save s = MakeSave(city);
    const std::size_t copy1End = s.Copy1 + saved_game::CopyBytes(3);
    const TSity untouched = PlayedCity(names);
    // Until copy one is complete, the target city must stay as it was, so decoding may not store
    // fields as it goes. Past that point copy one's values may be loaded, but the cut is still
    // reported.
    for (std::size_t length = 0; length < s.File.size(); ++length) {
        TSity loaded = untouched;
        ASSERT_FALSE(DecodeSavedGame(std::string_view(s.File).substr(0, length), names, loaded)) << length;
        if (length < copy1End) {
            ASSERT_EQ(loaded, untouched) << length;
        }
    }
    // The same through a file, for a few lengths.
    test::TempFolder dir;
    for (const std::size_t length : {std::size_t{0}, std::size_t{3}, s.Copy1 + 40, s.Copy2 + 76, s.File.size() - 1}) {
        test::WriteAll(dir / "cut.tgr", s.File.substr(0, length));
        TSity loaded;
        test::RecordingHost host;
        EXPECT_FALSE(LoadGame(loaded, names, host, dir.Path(), "cut.tgr"));
        EXPECT_EQ(host.Texts(), std::vector<std::string>{std::string(DamagedSaveMessage)});
    }
}

// A file that cannot be read is not called damaged: the box says why.
TEST(StorageSavedGameDamage, AFileThatCannotBeReadIsToldWhyNotCalledDamaged) {
    const auto names = Names();
    test::TempFolder dir;
    std::filesystem::create_directory(dir / "folder.tgr");
    // A blocking open of a pipe for reading waits until there is a writer, so a load that did that
    // would hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir / "pipe.tgr").c_str(), 0600), 0);
    struct Case {
        std::string Name, Box;
    };
    // LoadGame adds no ending to the name, so the empty one joins to the folder itself and is
    // reported as a folder.
    const Case cases[] = {
        {"missing.tgr", "Не удалось открыть файл сохранения «missing.tgr»: нет такого файла."},
        {"folder.tgr", "Не удалось открыть файл сохранения «folder.tgr»: это папка, а не файл."},
        {"pipe.tgr", "Не удалось открыть файл сохранения «pipe.tgr»: это не обычный файл."},
        {"", "Не удалось открыть файл сохранения «»: это папка, а не файл."},
    };
    for (const Case& c : cases) {
        TSity loaded;
        const TSity before = loaded;
        test::RecordingHost host;
        const Outcome r = LoadGame(loaded, names, host, dir.Path(), c.Name);
        EXPECT_FALSE(r) << c.Name;
        EXPECT_TRUE(r.NotRead()) << c.Name;
        EXPECT_EQ(r.Text, c.Box);
        ASSERT_EQ(host.Boxes.size(), 1u);
        EXPECT_EQ(host.Boxes[0].Kind, BoxKind::Error);
        EXPECT_EQ(host.Boxes[0].Text, c.Box);
        EXPECT_EQ(loaded, before);
    }
    // A file read whole that fails its checks is still damaged.
    test::WriteAll(dir / "short.tgr", "abc");
    TSity loaded;
    test::RecordingHost host;
    EXPECT_EQ(LoadGame(loaded, names, host, dir.Path(), "short.tgr").Kind,
              Fault::Damaged);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{std::string(DamagedSaveMessage)});
}

// Saves consistent in both copies that hold what no game of ours writes.
TEST(StorageSavedGameDamage, ValuesTheGameNeverWritesAreDamage) {
    const auto names = Names();
    struct Case {
        const char* What;
        void (*Change)(TSity&);
    };
    // Both copies are encoded from the changed city and agree, so the values themselves must be
    // refused. Five enterprises get NextEnterprise = 12 to keep the name indexes at 7 to 11,
    // leaving the count at fault. With the usual three, NextEnterprise = 2 gives 2 - 3 = -1.
    const Case cases[] = {
        {"five enterprises", [](TSity& c) { c.NextEnterprise = 12; c.EnterpriseCount = 5; c.Enterprises.resize(5); }},
        {"255 enterprises", [](TSity& c) { c.NextEnterprise = 255; c.EnterpriseCount = 255; c.Enterprises.resize(255); }},
        {"name index -1", [](TSity& c) { c.NextEnterprise = 2; }},
        {"name index past the list", [](TSity& c) { c.NextEnterprise = 22; }},
        {"21 names handed out", [](TSity& c) { c.NextEnterprise = 21; c.EnterpriseCount = 0; c.Enterprises.clear(); }},
        {"stage 4", [](TSity& c) { c.Stage = 4; }},
        {"epidemic length 0", [](TSity& c) { c.EpidemicLength = 0; }},
        {"escape length 0", [](TSity& c) { c.EscapeLength = 0; }},
    };
    for (const Case& c : cases) {
        TSity city = PlayedCity(names);
        c.Change(city);
        const Save s = MakeSave(city);
        TSity loaded;
        EXPECT_FALSE(DecodeSavedGame(s.File, names, loaded)) << c.What;
    }
}

TEST(StorageSavedGameDamage, ANameLengthAboveEighteenIsDamage) {
    const auto names = Names();
    TSity city = PlayedCity(names);
    city.CityName = "Абвгдеёжзийклмнопр";
    for (const unsigned char length : {19, 200, 255}) {
        Save s = MakeSave(city);
        // Both copies get the same length, so they agree and the limit is what fails. The name
        // still comes back whole because the characters taken stop at 18.
        s.File[s.Copy1] = static_cast<char>(length);
        s.File[s.Copy2] = static_cast<char>(length);
        TSity loaded;
        EXPECT_FALSE(DecodeSavedGame(s.File, names, loaded)) << int{length};
        EXPECT_EQ(loaded.CityName, city.CityName);
    }
}

TEST(StorageSavedGameDamage, KeysThatMakeAMultiplierZeroOrMinusOneAreDamage) {
    const auto names = Names();
    const TSity city = PlayedCity(names);
    // The first three keys make the year's multiplier in copy one -3 + 3 = 0, the population's in
    // copy two -5 + 5 = 0, and the year's -4 + 3 = -1. The last two are the ends of the 32-bit
    // range.
    const std::int32_t keys[] = {-WrittenOffset(0, Field::Year), -WrittenOffset(1, Field::Population),
                                 -1 - WrittenOffset(0, Field::Year),
                                 0x7FFFFFFF, std::numeric_limits<std::int32_t>::min()};
    for (const std::int32_t key : keys) {
        Save s = MakeSave(city);
        const std::size_t n = static_cast<std::size_t>(WordAt(s.File, 0));
        PutWord(s.File, 4 * n + 8, key);
        // The smallest 32-bit number divided by -1 does not fit in 32 bits, and such a division is
        // undefined in C++, as is one by zero.
        PutWord(s.File, s.Copy1 + 76, std::numeric_limits<std::int32_t>::min());
        TSity loaded;
        EXPECT_FALSE(DecodeSavedGame(s.File, names, loaded)) << key;
    }
}

// Files written before levels were stored as whole numbers hold the rounded
// product; they load as they always did.
TEST(StorageSavedGameDamage, OlderFilesWithRoundedLevelProductsStillLoad) {
    const auto names = Names();
    const TSity city = PlayedCity(names);
    Save s = MakeSave(city);
    for (std::size_t copy = 0; copy < 2; ++copy) {
        const long double m = static_cast<long double>(s.M(copy, Field::SportLevel));
        // Rounding hides the fraction: with K = 42 copy one's multiplier is 66, and 461.9934
        // becomes 462 = 7 * 66. The level must therefore load as 7, not 6.
        PutWord(s.File, s.Start(copy) + SportLevelAt, Round(m * 6.9999L));
    }
    TSity loaded;
    EXPECT_TRUE(DecodeSavedGame(s.File, names, loaded));
    EXPECT_EQ(loaded.SportLevel, 7.0);
}

TEST(StorageSavedGameDamage, RandomFilesAreReportedNotCrashedOn) {
    const auto names = Names();
    Generator rng(SystemTimeOfDayMs, 2024);
    // Lengths run from 0 to 3999, past the largest save of 2864 bytes, so being too short cannot
    // be the one ground for refusal.
    for (int i = 0; i < 300; ++i) {
        std::string junk(static_cast<std::size_t>(rng.Random(4000)), '\0');
        for (char& c : junk) c = static_cast<char>(rng.Random(256));
        TSity loaded;
        EXPECT_FALSE(DecodeSavedGame(junk, names, loaded));
    }
}

}  // namespace
}  // namespace tg
