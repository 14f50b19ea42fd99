// The one reader of outside files: only regular files are read, a named
// pipe is never waited for, and every reason a file could not be read reaches
// the player in words of the game.
#include "storage/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "sim/random.h"
#include "storage/file_lock.h"
#include "storage/high_scores.h"
#include "storage/options_file.h"
#include "storage/saved_game.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/recording_host.h"

namespace tg {
namespace {

using test::TempFolder;

// What sits where a reader expects its file.
enum class Odd { Pipe, Folder };

// Returns void because the fatal gtest assertions need it. A failure here leaves only this helper,
// not the test that called it.
void MakeOdd(const std::filesystem::path& path, Odd odd) {
    if (odd == Odd::Pipe) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else std::filesystem::create_directory(path);
}

// Links are followed and judged by their target, so the link to the plain file is read and the
// link to the pipe is refused. This differs from FileLock, which refuses a link even to a regular
// file.
TEST(StorageFileRead, OnlyRegularFilesAreRead) {
    TempFolder dir;
    test::WriteAll(dir / "plain", "abc");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "pipe", dir / "link-to-pipe");
    std::filesystem::create_symlink(dir / "plain", dir / "link-to-plain");
    struct Case {
        std::filesystem::path Path;
        Fault Kind;
        std::string Reason;
    };
    // "plain/below" treats a regular file as a folder, which the system reports as ENOTDIR rather
    // than ENOENT; both count as Missing. The devices matter because /dev/zero would supply bytes
    // without end and /dev/null would pass for an empty file. A folder shares its Kind with the
    // pipe and differs only in the reason.
    const Case cases[] = {
        {dir / "plain", Fault::None, ""},
        {dir / "link-to-plain", Fault::None, ""},
        {dir / "missing", Fault::Missing, "нет такого файла"},
        {dir / "plain" / "below", Fault::Missing, "нет такого файла"},
        {dir / "pipe", Fault::NotRegular, "это не обычный файл"},
        {dir / "link-to-pipe", Fault::NotRegular, "это не обычный файл"},
        {dir / "folder", Fault::NotRegular, "это папка, а не файл"},
        {"/dev/zero", Fault::NotRegular, "это не обычный файл"},
        {"/dev/null", Fault::NotRegular, "это не обычный файл"},
    };
    for (const Case& c : cases) {
        // The cap of 100 is far above the three bytes of the plain file, so it plays no part here.
        const FileBytes file = ReadFileHead(c.Path, 100);
        EXPECT_EQ(file.Outcome.Kind, c.Kind) << c.Path;
        // The outcome carries the path as the caller gave it, not the target of a link.
        EXPECT_EQ(file.Outcome.Path, c.Path);
        EXPECT_EQ(FileProblemReason(file.Outcome), c.Reason) << c.Path;
        EXPECT_EQ(file.Bytes, c.Kind == Fault::None ? "abc" : "") << c.Path;
    }
}

TEST(StorageFileRead, ReasonsInWordsOfTheGame) {

    struct Case {
        Fault Kind;
        int Error;
        std::string Reason;
    };
    // The error number picks the words more than the kind does: EISDIR reads as a folder under
    // both ReadFailed and NotRegular, while NotRegular with 0 falls back to the general phrase.
    // EXDEV has no phrase of the game, so its expected text is fetched from the system category
    // instead of being spelled out. None and Damaged with no error number give an empty reason.
    const Case cases[] = {
        {Fault::Missing, ENOENT, "нет такого файла"},
        {Fault::Missing, ENOTDIR, "нет такого файла"},
        {Fault::OpenFailed, EACCES, "нет доступа"},
        {Fault::OpenFailed, EPERM, "нет доступа"},
        {Fault::ReadFailed, EISDIR, "это папка, а не файл"},
        {Fault::NotRegular, EISDIR, "это папка, а не файл"},
        {Fault::NotRegular, 0, "это не обычный файл"},
        {Fault::ReadFailed, EIO, "ошибка ввода-вывода"},
        {Fault::OpenFailed, EMFILE, "открыто слишком много файлов"},
        {Fault::WriteFailed, ENOSPC, "нет места на диске"},
        // Anything else: the system's own words.
        {Fault::OpenFailed, EXDEV, std::generic_category().message(EXDEV)},
        // Nothing to tell.
        {Fault::None, 0, ""},
        {Fault::Damaged, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileProblemReason(FileProblem(c.Kind, "f", c.Error)), c.Reason) << c.Error;
    // The same wording is reachable from a bare errno value, without an Outcome.
    EXPECT_EQ(SystemErrorReason(ENOSPC), "нет места на диске");
    EXPECT_EQ(SystemErrorReason(EROFS), "диск доступен только для чтения");
}

TEST(StorageFileRead, TheCapIsKeptAndALongerFileIsToldApart) {
    TempFolder dir;
    // The sizes surround the cap of 10. A file of exactly 10 bytes is whole and not Capped, 11 is
    // the first to be cut, and 0 is a successful read of nothing. The reader therefore has to
    // notice a byte beyond the cap without returning it.
    for (const std::size_t size : {std::size_t{0}, std::size_t{9}, std::size_t{10}, std::size_t{11}, std::size_t{5000}}) {
        test::WriteAll(dir / "f", std::string(size, 'z'));
        const FileBytes file = ReadFileHead(dir / "f", 10);
        ASSERT_TRUE(file.Outcome) << size;
        EXPECT_EQ(file.Bytes.size(), std::min<std::size_t>(size, 10)) << size;
        EXPECT_EQ(file.Capped, size > 10) << size;
    }
}

// Root reads a file of mode 000 anyway, so this shows only for a player.
TEST(StorageFileRead, AFileWithoutReadPermissionIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempFolder dir;
    test::WriteAll(dir / "f", "x");
    // Mode 0 still lets the file be found, so the failure must come out as OpenFailed and not as
    // Missing.
    ASSERT_EQ(::chmod((dir / "f").c_str(), 0), 0);
    const FileBytes file = ReadFileHead(dir / "f", 10);
    EXPECT_EQ(file.Outcome.Kind, Fault::OpenFailed);
    EXPECT_EQ(FileProblemReason(file.Outcome), "нет доступа");
}

// Every reader of the game's own files, given a pipe or a folder in place of
// its file: it returns at once, tells the kind of problem it has to tell,
// and leaves the thing where it was.
TEST(StorageFileRead, EveryReaderRefusesAPipeOrAFolderWithoutWaiting) {
    // One way into the storage code. Run makes the call and checks what that reader returns; the
    // loop below checks what they have in common, the box shown and the state of the folder.
    struct Reader {
        const char* What;
        const char* FileName;
        std::function<void(const std::filesystem::path&, test::RecordingHost&)> Run;
        std::string Box;  // the box it shows, "" for none; %s is the reason
    };
    // Captured by reference by the load reader, so it has to outlive the loop that calls Run.
    const EnterpriseNameList names{};
    const Reader readers[] = {
        {"load", "game.tgr",
         [&](const std::filesystem::path& folder, test::RecordingHost& host) {
             TSity city;
             const Outcome r = LoadGame(city, names, host, folder, "game.tgr");
             EXPECT_TRUE(r.Unreadable());
         },
         "Не удалось открыть файл сохранения «game.tgr»: %s."},
        {"options", "Option.txt",
         [](const std::filesystem::path& folder, test::RecordingHost& host) {
             GameOptions options;
             // A marker value: finding 7 again afterwards shows that an unreadable file leaves
             // this option untouched.
             options.MusicOn = 7;
             EXPECT_TRUE(LoadOptionsFromTextFile(options, host, folder).Unreadable());
             EXPECT_EQ(options.MusicOn, 7);
         },
         ""},
        {"records", "Top7.top",
         [](const std::filesystem::path& folder, test::RecordingHost& host) {
             HighScoreTable table;
             EXPECT_TRUE(ReadHighScoresForRecords(table, host, GameHighScoreFile(folder)).Unreadable());
         },
         "Не удалось прочитать файл лучшей семёрки Top7.top: %s."},
        {"game end", "Top7.top",
         [](const std::filesystem::path& folder, test::RecordingHost& host) {
             HighScoreTable table;
             Generator rng(SystemTimeOfDayMs, 1);
             // An unreadable table must not be replaced by one that holds only this result. Hence
             // there is no row for the score and no write outcome, and the box says that the file
             // was left as it was.
             const GameEndTable r = EnterScoreAtGameEnd(table, 900, "Город", rng, host, GameHighScoreFile(folder));
             EXPECT_TRUE(r.Read.Unreadable());
             EXPECT_FALSE(r.Row);
             EXPECT_FALSE(r.Write);
         },
         "Не удалось прочитать файл лучшей семёрки Top7.top: %s. Результат этой игры в таблицу не внесён, "
         "файл оставлен как был."},
    };
    // Four readers by two odd things make eight runs. Each has its own folder and host, so a box
    // or a file left by one cannot satisfy the checks of another.
    for (const Reader& reader : readers) {
        for (const Odd odd : {Odd::Pipe, Odd::Folder}) {
            SCOPED_TRACE(std::string(reader.What) + (odd == Odd::Pipe ? " / pipe" : " / folder"));
            TempFolder dir;
            MakeOdd(dir / reader.FileName, odd);
            test::RecordingHost host;
            reader.Run(dir.Path(), host);
            std::string box = reader.Box;
            // Only rows with a box contain %s; for the options reader find returns npos and the
            // text stays empty.
            if (const std::size_t at = box.find("%s"); at != std::string::npos)
                box.replace(at, 2, odd == Odd::Pipe ? "это не обычный файл" : "это папка, а не файл");
            if (box.empty()) {
                EXPECT_TRUE(host.Boxes.empty());
            } else {
                // Fatal, because the lines after it index the first box. The count also catches a
                // problem told twice.
                ASSERT_EQ(host.Boxes.size(), 1u);
                EXPECT_EQ(host.Boxes[0].Kind, BoxKind::Error);
                EXPECT_EQ(host.Boxes[0].Text, box);
            }
            // symlink_status looks at the entry itself and does not open it, so asking about the
            // pipe cannot block.
            const auto kind = std::filesystem::symlink_status(dir / reader.FileName).type();
            EXPECT_EQ(kind, odd == Odd::Pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
            // The lock file is dropped from the list if it is there; erase does nothing for
            // readers that leave none. What remains must be the odd entry alone, so a renamed copy
            // such as "Top7.top.damaged-…" or a freshly written table would fail the comparison.
            std::vector<std::string> left = dir.Entries();  // the end of a game leaves its lock file too
            std::erase(left, LockFileOf(reader.FileName).string());
            EXPECT_EQ(left, std::vector<std::string>{reader.FileName});
        }
    }
}

}  // namespace
}  // namespace tg
