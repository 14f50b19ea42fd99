/*
 * Checks how a player's game folder is filled from a tree of shipped files: what is copied,
 * refreshed, kept or left alone, and what is reported when that fails. The folder tests build both
 * trees under a temporary root with Write, run PrepareGameFolder and compare the returned lists
 * with the bytes on disk. The returned setup carries the folder's lock, so a test that starts
 * twice releases the first lock in between, unless the held lock is its subject. The last tests
 * cover the steps around this: finding the shipped files, naming missing ones, choosing the
 * default folder and parsing checksum lists.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"
#include "tests/ui/app/ordinary_user.h"
#include "ui/app/game_folder.h"
#include "ui/app/shipped_manifest.h"

namespace tg::ui {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a match with non-empty text also
// proves that the file is there.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces a file that already exists. The stream is a temporary, closed at the end of its
// statement, so the bytes can be read back as soon as this returns.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Gives 64 lowercase hex digits, the form in which the tests below write sums into the manifests.
std::string Sha256(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The temporary file of a save whose program is gone; empty when no such
// program could be had.
std::string StaleTemporaryName() {
    const pid_t gone = fork();
    // The child leaves by _exit, which runs none of the exit handlers and flushes none of the
    // buffers it inherited from the test program.
    if (gone == 0) _exit(0);
    if (gone < 0) return {};
    int status = 0;
    // Until it is waited for, an ended child remains as a zombie and its process number still
    // counts as taken. Reaping it makes the number belong to no process.
    waitpid(gone, &status, 0);
    // The process number stands between ".tmp" and the dash: process 4321 gives
    // "Город.tgr.tmp4321-0".
    return "Город.tgr.tmp" + std::to_string(gone) + "-0";
}

TEST(GameFolder, FilledWithWhatIsMissingAndThePlayersFilesKept) {
    const test::TempFolder temp("folder-");
    const fs::path& root = temp.Path();
    const fs::path shipped = root / "share", folder = root / "home" / "tikhograd";
    Write(shipped / "Option.txt", "shipped options");
    Write(shipped / "DinamikHelp.txt", "help");
    Write(shipped / "images" / "menu.png", "picture");
    // The same name as a shipped file but other bytes, so an overwrite would show.
    Write(folder / "Option.txt", "the player's own options");

    FolderSetup setup = PrepareGameFolder(shipped, folder);
    EXPECT_TRUE(setup.Problem.empty()) << setup.Problem;
    EXPECT_EQ(Read(folder / "Option.txt"), "the player's own options");
    EXPECT_EQ(Read(folder / "DinamikHelp.txt"), "help");
    EXPECT_EQ(Read(folder / "images" / "menu.png"), "picture");
    // Three files are shipped and Option.txt was already there, which leaves DinamikHelp.txt and
    // images/menu.png.
    EXPECT_EQ(setup.Copied.size(), 2u);
    setup.Lock.Release();  // that game has ended
    const FolderSetup next = PrepareGameFolder(shipped, folder);
    // A busy folder also comes back with an empty Copied list, so this check has to hold for the
    // next one to mean anything.
    EXPECT_FALSE(next.Busy);
    EXPECT_TRUE(next.Copied.empty());  // the next start copies nothing
}

// While one game holds its folder, a second start there clears, copies and
// refreshes nothing.
TEST(GameFolder, AFolderAnotherGameHoldsIsLeftAsItIs) {
    const test::TempFolder temp("held-");
    const fs::path& root = temp.Path();
    const fs::path shipped = root / "share", folder = root / "tikhograd";
    Write(shipped / "DinamikHelp.txt", "help");
    const FolderSetup first = PrepareGameFolder(shipped, folder);
    ASSERT_TRUE(first.Lock.Held());
    // A missing shipped file and a dead program's temporary file are set out as work for the
    // second start. If it ignored the lock, the first would come back and the second would vanish.
    fs::remove(folder / "DinamikHelp.txt");
    const std::string stale = StaleTemporaryName();
    ASSERT_FALSE(stale.empty());
    Write(folder / stale, "bytes");

    // Both calls come from this one process, so the lock must also shut out a second holder in the
    // same process, which a POSIX record lock taken with fcntl would not do.
    const FolderSetup second = PrepareGameFolder(shipped, folder);
    EXPECT_TRUE(second.Busy);
    EXPECT_FALSE(second.Lock.Held());
    EXPECT_TRUE(second.Copied.empty());
    EXPECT_FALSE(fs::exists(folder / "DinamikHelp.txt"));
    EXPECT_TRUE(fs::exists(folder / stale));
}

TEST(GameFolder, TemporaryFilesOfAWriteThatWasKilledAreCleared) {
    const test::TempFolder temp("stale-");
    const fs::path& root = temp.Path();
    const fs::path shipped = root / "share", folder = root / "tikhograd";
    Write(shipped / "DinamikHelp.txt", "help");
    const std::string stale = StaleTemporaryName();
    ASSERT_FALSE(stale.empty());
    // The test's own process number is sure to be alive, so this name stands for a write still in
    // progress. It differs from the stale name in the number alone.
    const std::string running = "Город.tgr.tmp" + std::to_string(getpid()) + "-0";
    for (const std::string& name : {stale, running, std::string("Город.tgr")}) Write(folder / name, "bytes");
    ASSERT_TRUE(PrepareGameFolder(shipped, folder).Problem.empty());
    EXPECT_FALSE(fs::exists(folder / stale));
    EXPECT_TRUE(fs::exists(folder / running));
    EXPECT_TRUE(fs::exists(folder / "Город.tgr"));
}

TEST(GameFolder, AFolderThatCannotBeMadeIsReported) {
    const test::TempFolder temp("blocked-");
    const fs::path& root = temp.Path();
    Write(root / "file", "a file where the folder should go");
    // A path that runs through a regular file cannot be created whatever rights the user has, so
    // this case works for root too.
    const FolderSetup setup = PrepareGameFolder(root, root / "file" / "tikhograd");
    EXPECT_FALSE(setup.Problem.empty());
    EXPECT_FALSE(setup.Usable);
}

// What a new version does to each file it finds in an existing player's folder.
struct Refresh {
    // Path relative to both trees. It is also the key in the checksum lists and the name looked
    // for in the result lists.
    const char* Name;
    const char* InFolder;  // nullptr: not there
    const char* After;
    const char* Outcome;   // copied, refreshed, kept (a changed copy left), untouched
};

TEST(GameFolder, AShippedFileIsRefreshedOnlyWhenThePlayersCopyIsOneTheGameShipped) {
    // For each row the loop below ships "new <name>" and lists the sum of "old <name>" as an
    // earlier version, so the text in the folder decides the outcome. The tune in Track1.mid
    // matches no listed sum and is kept; Track2.mid already has the new bytes and is untouched.
    const Refresh cases[] = {
        {"DinamikHelp.txt", nullptr, "new DinamikHelp.txt", "copied"},
        {"Help.html", "old Help.html", "new Help.html", "refreshed"},                // an earlier version's
        {"images/stages.jpg", "old images/stages.jpg", "new images/stages.jpg", "refreshed"},
        {"logo.mid", "what this folder got before", "new logo.mid", "refreshed"},    // in the folder's record
        {"Track1.mid", "the player's own tune", "the player's own tune", "kept"},
        {"Track2.mid", "new Track2.mid", "new Track2.mid", "untouched"},
        {"Option.txt", "old Option.txt", "old Option.txt", "untouched"},  // the player's files, even
        {"Top7.top", "old Top7.top", "old Top7.top", "untouched"},        // when they are as once
        {"Start.tgr", "old Start.tgr", "old Start.tgr", "untouched"},      // shipped
        {"Track3.mid", "old Track3.mid", "new Track3.mid", "refreshed"},
        {"Track4.mid", "", "new Track4.mid", "refreshed"},  // emptied by a power cut before the disk had it
    };
    const test::TempFolder temp("refresh-");
    const fs::path& root = temp.Path();
    const fs::path shipped = root / "share", folder = root / "tikhograd";
    ShippedChecksums earlier, record;
    for (const Refresh& c : cases) {
        Write(shipped / c.Name, std::string("new ") + c.Name);
        earlier[c.Name].insert(Sha256(std::string("old ") + c.Name));
        // A null pointer leaves the file out, while an empty string creates a file of no bytes.
        // Those are two different cases: DinamikHelp.txt is copied, Track4.mid is refreshed.
        if (c.InFolder) Write(folder / c.Name, c.InFolder);
    }
    // Track3.mid now has two earlier sums, and its copy in the folder must be recognised by either
    // of them.
    earlier["Track3.mid"].insert(Sha256("an even older Track3.mid"));  // every version counts
    record["logo.mid"].insert(Sha256("what this folder got before"));
    // The leading comment line also checks that the reader of this list skips such lines.
    Write(shipped / EarlierManifestName, "# earlier versions\n" + FormatChecksums(earlier));
    Write(shipped / CurrentManifestName, "not copied to the player");
    // The text of logo.mid is not among the earlier versions, so this record is the one place that
    // marks it as a copy the game made.
    Write(folder / CopiesRecordName, FormatChecksums(record));
    // Neither this file nor the autosave has a shipped counterpart, and both must come through
    // with their bytes unchanged.
    Write(folder / "Иван-град1234.txt", "a record file");
    Write(folder / "AutoSave.tgr", "an autosave");

    FolderSetup setup = PrepareGameFolder(shipped, folder);
    EXPECT_TRUE(setup.Problem.empty()) << setup.Problem;
    for (const Refresh& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Read(folder / c.Name), c.After);
        // The first list that holds the name decides, and a name in none of the three counts as
        // untouched.
        const std::string outcome = Has(setup.Copied, c.Name)      ? "copied"
                                    : Has(setup.Refreshed, c.Name) ? "refreshed"
                                    : Has(setup.Kept, c.Name)      ? "kept"
                                                                   : "untouched";
        EXPECT_EQ(outcome, c.Outcome);
    }
    EXPECT_EQ(Read(folder / "Иван-град1234.txt"), "a record file");
    EXPECT_EQ(Read(folder / "AutoSave.tgr"), "an autosave");
    EXPECT_FALSE(fs::exists(folder / CurrentManifestName));
    EXPECT_FALSE(fs::exists(folder / EarlierManifestName));

    // The record now knows this version's files; the player's tune stays theirs.
    const ShippedChecksums now = ReadChecksums(folder / CopiesRecordName).value_or(ShippedChecksums{});
    // The set holds the new sum alone: the old text's sum, known from the earlier versions, is not
    // carried into the record.
    EXPECT_EQ(now.at("Help.html"), std::set<std::string>{Sha256("new Help.html")});
    // Were the tune's sum recorded, a later start would take the file for a shipped copy and
    // replace it.
    EXPECT_EQ(now.count("Track1.mid"), 0u);
    EXPECT_EQ(now.count("Option.txt"), 0u);
    setup.Lock.Release();  // that game has ended
    const FolderSetup again = PrepareGameFolder(shipped, folder);
    EXPECT_TRUE(again.Copied.empty() && again.Refreshed.empty());
    // The changed file is named at every start that finds it, not just at the first, while nothing
    // is copied or refreshed again.
    EXPECT_EQ(again.Kept, std::vector<std::string>{"Track1.mid"});
}

TEST(GameFolder, APlayersLinkIsNeitherFollowedNorReplaced) {
    const test::TempFolder temp("link-");
    const fs::path& root = temp.Path();
    const fs::path shipped = root / "share", folder = root / "tikhograd";
    Write(shipped / "Help.html", "new");
    Write(shipped / EarlierManifestName, Sha256("old") + "  Help.html\n");
    // The link's target has the text listed as an earlier version, so code that followed the link
    // would see a file due for refreshing. Different text here would let the test pass without
    // proving anything.
    Write(root / "elsewhere.html", "old");
    fs::create_directories(folder);
    fs::create_symlink(root / "elsewhere.html", folder / "Help.html");
    const FolderSetup setup = PrepareGameFolder(shipped, folder);
    EXPECT_TRUE(setup.Problem.empty()) << setup.Problem;
    // is_symlink looks at the link itself; a refresh that put a regular file in its place would
    // fail here.
    EXPECT_TRUE(fs::is_symlink(folder / "Help.html"));
    EXPECT_EQ(Read(root / "elsewhere.html"), "old");
}

// A folder the player cannot search: reported, never thrown.
TEST(GameFolder, AFolderThatCannotBeSearchedIsReportedNotThrown) {
    const test::TempFolder temp("unsearchable-");
    const fs::path& root = temp.Path();
    ASSERT_TRUE(testing::GiveToOrdinaryUser(root.string()));  // made for its maker alone
    const fs::path shipped = root / "share", folder = root / "tikhograd";
    Write(shipped / "DinamikHelp.txt", "help");
    fs::create_directories(folder);
    ASSERT_TRUE(testing::GiveToOrdinaryUser(folder.string()));
    // Read and write without execute: the names in the folder can be listed, but nothing inside
    // can be opened or examined. Root is not bound by these bits, hence the run as an ordinary
    // user.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_write);
    const std::string result = testing::RunAsOrdinaryUser([&] {
        const FolderSetup setup = PrepareGameFolder(shipped, folder);
        return std::string(setup.Usable ? "usable " : "unusable ") + setup.Problem;
    });
    EXPECT_EQ(result, "unusable Нет доступа к папке игры " + folder.string() + ": нет прав доступа");
}

// A sub-folder the player locked: the other files still arrive, the game
// still plays there, and the player is told which file is missing.
TEST(GameFolder, AFileThatCannotBePutThereIsToldAndTheRestArrive) {
    const test::TempFolder temp("locked-images-");
    const fs::path& root = temp.Path();
    ASSERT_TRUE(testing::GiveToOrdinaryUser(root.string()));  // made for its maker alone
    const fs::path shipped = root / "share", folder = root / "tikhograd";
    Write(shipped / "DinamikHelp.txt", "help");
    Write(shipped / "images" / "menu.jpg", "picture");
    // The sub-folder exists beforehand, so what fails is putting the file into it, not creating
    // the folder.
    fs::create_directories(folder / "images");
    ASSERT_TRUE(testing::GiveToOrdinaryUser(folder.string()));
    ASSERT_TRUE(testing::GiveToOrdinaryUser((folder / "images").string()));
    fs::permissions(folder / "images", fs::perms::owner_read | fs::perms::owner_write);
    const std::string result = testing::RunAsOrdinaryUser([&] {
        const FolderSetup setup = PrepareGameFolder(shipped, folder);
        return std::string(setup.Usable ? "usable|" : "unusable|") + (Has(setup.Copied, "DinamikHelp.txt") ? "help|" : "|") +
               setup.Problem;
    });
    // rfind with position 0 can match only at the start, so this is a prefix test. The flags
    // before the message show that the folder is usable and that the help file arrived.
    EXPECT_EQ(result.rfind("usable|help|Не удалось записать в папку игры", 0), 0u) << result;
    EXPECT_NE(result.find("images/menu.jpg"), std::string::npos) << result;
    // Gives back the search right, without which an ordinary user could not reach or remove
    // anything inside. The checks above are EXPECTs, so a wrong text does not skip this line.
    fs::permissions(folder / "images", fs::perms::owner_all);
}

TEST(GameFolder, MissingShippedFilesAreNamed) {
    const test::TempFolder temp("shipped-");
    const fs::path& root = temp.Path();
    // In an empty folder the manifest itself is what gets named, as there is no list yet to check
    // against.
    EXPECT_NE(ShippedFilesProblem(root).find(CurrentManifestName), std::string::npos);
    Write(root / "DinamikHelp.txt", "help");
    // Two files are listed and one is on disk, so the message must name Track1.mid and leave
    // DinamikHelp.txt out.
    Write(root / CurrentManifestName, Sha256("help") + "  DinamikHelp.txt\n" + Sha256("tune") + "  Track1.mid\n");
    const std::string problem = ShippedFilesProblem(root);
    EXPECT_NE(problem.find("Track1.mid"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("DinamikHelp.txt"), std::string::npos) << problem;
    Write(root / "Track1.mid", "tune");
    EXPECT_EQ(ShippedFilesProblem(root), "");
}

TEST(GameFolder, ShippedFilesAreFoundBesideTheProgram) {
    const test::TempFolder temp("layout-");
    const fs::path& root = temp.Path();
    // No manifest exists yet, so the answer is the built-in path relative to the program's folder.
    // lexically_normal folds any ".." by text alone and needs nothing on disk.
    EXPECT_EQ(FindShippedFiles(root / "bin" / "tikhograd"), (root / "bin" / TG_SHIPPED_RELATIVE_FOR_TEST).lexically_normal());
    Write(root / "share" / "tikhograd" / CurrentManifestName, "");
    // equivalent compares the folders themselves, so a differently spelled path to the same place
    // passes. An empty manifest is enough for the folder to be found.
    EXPECT_TRUE(fs::equivalent(FindShippedFiles(root / "bin" / "tikhograd"), root / "share" / "tikhograd"));
}

TEST(GameFolder, FollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate what getenv returned; afterwards the old
    // pointer is only tested for null.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(DefaultGameFolder(), fs::path("/data/here/tikhograd"));
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the standard says
    EXPECT_NE(DefaultGameFolder(), fs::path("relative/tikhograd"));
    // Later tests in this process share the environment. A variable that was unset is removed
    // again, since set to empty is not the same state.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST(ShippedManifest, OnlyWellFormedLinesCount) {
    const test::TempFolder temp("manifest-");
    const fs::path& root = temp.Path();
    const std::string sum = Sha256("x");
    // Seven lines carry a name and two count: Help.html, whose carriage return must be dropped,
    // and images/a.jpg with its binary marker. The others fail on a path that climbs out, an
    // absolute path, a sum of 63 digits, two characters that are not hex, and a tab as separator.
    Write(root / "list", "# a comment\n\n" + sum + "  Help.html\r\n" + sum + " *images/a.jpg\n" + sum +
                             "  ../outside\n" + sum + "  /absolute\n" + sum.substr(1) + "  short.txt\n" + "zz" +
                             sum.substr(2) + "  upper.txt\n" + sum + "\tTab.mid\n");
    const std::optional<ShippedChecksums> read = ReadChecksums(root / "list");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 2u);
    EXPECT_EQ(read->count("Help.html"), 1u);
    EXPECT_EQ(read->count("images/a.jpg"), 1u);
    // A list that cannot be read gives no value, which callers can tell from a list with no
    // entries.
    EXPECT_FALSE(ReadChecksums(root / "none"));
    EXPECT_FALSE(ReadChecksums(root));  // a folder is no list
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadChecksums(root / "fifo"));  // nor is a pipe, and it does not hang
    EXPECT_FALSE(FileChecksum(root / "fifo"));
}

}  // namespace
}  // namespace tg::ui
