// The journal's bytes on disk: what the writer appends is in the file at
// once and reads back whole; a cut, damaged, odd or oversized file is
// reported, never taken for a journal; a failed write is made good later.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/journal_file.h"
#include "tests/storage/storage_fixtures.h"

namespace tg::journal {
namespace {

using Lines = std::vector<std::string>;

// What the file holds now, read as the replay reads it.
JournalText OnDisk(const std::filesystem::path& path) { return ReadJournalFile(path); }

// Create writes the first line itself, so the round with n = 1 appends nothing and only checks;
// Append takes over from n = 2. Each round compares the file both with the expected lines and with
// the writer's own copy in Bytes().
TEST(JournalFile, EveryLineIsInTheFileAsSoonAsItIsAppended) {
    test::TempFolder folder;
    const auto path = folder / "Journal.tgj";
    JournalWriter writer;
    ASSERT_TRUE(writer.Create(path, {}, "{\"one\":1}"));
    EXPECT_TRUE(writer.IsOpen());
    const Lines all = {"{\"one\":1}", "{\"two\":\"два\"}", "{\"three\":3}"};
    for (std::size_t n = 1; n <= all.size(); ++n) {
        if (n > 1) {
            ASSERT_TRUE(writer.Append(all[n - 1]));
        }
        const JournalText text = OnDisk(path);
        EXPECT_TRUE(text.Outcome);
        EXPECT_EQ(text.Lines, Lines(all.begin(), all.begin() + static_cast<long>(n))) << n << " lines written";
        // A journal still being written reads without a fault, so Finished alone tells it from one
        // that has ended.
        EXPECT_FALSE(text.Finished);
        EXPECT_TRUE(text.Outcome) << text.Outcome.Text;
        EXPECT_EQ(test::ReadAll(path), writer.Bytes());
    }
    ASSERT_TRUE(writer.Finish("{\"end\":5}"));
    EXPECT_FALSE(writer.IsOpen());
    const JournalText finished = OnDisk(path);
    Lines expected = all;
    expected.push_back("{\"end\":5}");
    EXPECT_EQ(finished.Lines, expected);
    EXPECT_TRUE(finished.Finished);
    EXPECT_TRUE(finished.Outcome) << finished.Outcome.Text;
    // Finish closes the journal for good: a later line is refused as a failed write, and the file
    // and Bytes() still agree.
    EXPECT_EQ(writer.Append("{\"late\":1}").Kind, Fault::WriteFailed);
    EXPECT_EQ(test::ReadAll(path), writer.Bytes());
}

TEST(JournalFile, FinishedCopyIsAJournalOfItsOwnAndTheLiveFileGoesOn) {
    test::TempFolder folder;
    const auto path = folder / "Journal.tgj";
    JournalWriter writer;
    ASSERT_TRUE(writer.Create(path, {}, "a"));
    ASSERT_TRUE(writer.Append("b"));
    const std::string before = test::ReadAll(path);

    // An empty last line adds no line: "save" gives a, b, save, while "" gives just a, b, and both
    // copies count as finished. The second round also shows that the first copy left no "save"
    // behind in the writer.
    for (const std::string last : {"save", ""}) {
        const JournalText copy = InflateJournal(writer.FinishedCopy(last));
        EXPECT_EQ(copy.Lines, last.empty() ? Lines({"a", "b"}) : Lines({"a", "b", last}));
        EXPECT_TRUE(copy.Finished);
        EXPECT_TRUE(copy.Outcome) << copy.Outcome.Text;
    }
    EXPECT_EQ(test::ReadAll(path), before) << "a copy never touches the live file";
    // The live journal goes on from "b", not from the copies' ending, so its member has to be
    // still open after FinishedCopy.
    ASSERT_TRUE(writer.Append("c"));
    const JournalText live = OnDisk(path);
    EXPECT_EQ(live.Lines, (Lines{"a", "b", "c"}));
    EXPECT_FALSE(live.Finished);
}

TEST(JournalFile, AJournalGoingOnFromAFinishedOneReadsAsOneChain) {
    test::TempFolder folder;
    JournalWriter first;
    ASSERT_TRUE(first.Create(folder / "Journal.tgj", {}, "a"));
    ASSERT_TRUE(first.Append("b"));
    const std::string saved = first.FinishedCopy("save");

    JournalWriter second;
    ASSERT_TRUE(second.Create(folder / "Second.tgj", saved, "load"));
    // The earlier journal is taken over byte for byte as the front of the new file; "load" starts
    // a member of its own behind it.
    EXPECT_EQ(test::ReadAll(folder / "Second.tgj").substr(0, saved.size()), saved);
    ASSERT_TRUE(second.Append("c"));
    JournalText chain = OnDisk(folder / "Second.tgj");
    EXPECT_EQ(chain.Lines, (Lines{"a", "b", "save", "load", "c"}));
    // Finished speaks of the last member only. The one ending in "save" is complete, but "load"
    // has opened another, so the chain as a whole is not finished until second.Finish.
    EXPECT_FALSE(chain.Finished) << "the last member is still open";
    ASSERT_TRUE(second.Finish("end"));
    chain = OnDisk(folder / "Second.tgj");
    EXPECT_EQ(chain.Lines, (Lines{"a", "b", "save", "load", "c", "end"}));
    EXPECT_TRUE(chain.Finished);
    EXPECT_TRUE(chain.Outcome) << chain.Outcome.Text;
}

// A small chained journal cut at every byte: the lines before the cut come
// back, and what is missing is either reported or leaves an unfinished
// journal of whole lines (a cut between two flushed lines).
TEST(JournalFile, ACutAtEveryByteIsReportedOrReadsAsAnUnfinishedPrefix) {
    JournalWriter first;
    test::TempFolder folder;
    ASSERT_TRUE(first.Create(folder / "A.tgj", {}, "{\"start\":\"Тихоград\"}"));
    ASSERT_TRUE(first.Append("{\"month\":1}"));
    JournalWriter second;
    // The finished copy brings three lines (start, month, save), and the second writer adds load,
    // month and end, which makes the six checked below.
    ASSERT_TRUE(second.Create(folder / "B.tgj", first.FinishedCopy("{\"save\":1}"), "{\"load\":1}"));
    ASSERT_TRUE(second.Append("{\"month\":2}"));
    ASSERT_TRUE(second.Finish("{\"end\":1}"));
    const std::string whole = second.Bytes();
    const Lines all = InflateJournal(whole).Lines;
    ASSERT_EQ(all.size(), 6u);

    int reported = 0, clean = 0;
    // The loop stops one byte short of the end, so the whole journal is not among the cuts. Cut 0
    // is the empty text.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const JournalText text = InflateJournal(std::string_view(whole).substr(0, cut));
        // This has to be an ASSERT: with more lines than were written, all.begin() plus that count
        // would run past the end of the vector.
        ASSERT_LE(text.Lines.size(), all.size());
        EXPECT_EQ(text.Lines, Lines(all.begin(), all.begin() + static_cast<long>(text.Lines.size()))) << cut;
        if (!text.Outcome) {
            ++reported;
            EXPECT_TRUE((text.Outcome.Kind == Fault::CutLine && text.Outcome.Text == "the journal's last line is cut") ||
                        (text.Outcome.Kind == Fault::Damaged &&
                         text.Outcome.Text == "the journal's compressed data is damaged"))
                << cut << ": " << text.Outcome.Text;
            EXPECT_EQ(text.Outcome.Line, text.Lines.size() + 1) << cut << ": the fault lies after the whole lines";
            EXPECT_FALSE(text.Finished) << cut;
        } else {
            ++clean;
            // A cut right behind the first member may well read as finished, with three lines of
            // six. What must not happen is all six lines together with Finished, since bytes are
            // still missing then.
            EXPECT_TRUE(text.Lines.size() < all.size() || !text.Finished) << cut << " reads as the whole journal";
        }
    }
    // Both counters must move, or one of the two branches above would have checked nothing.
    EXPECT_GT(reported, 0);
    EXPECT_GT(clean, 0);
}

// One row of the bad file table. As decides what is put at the path, and Bytes matters only for
// Made::File.
struct BadFile {
    enum class Made { File, Folder, Pipe, Nothing };
    const char* What;
    Made As;
    std::string Bytes;          // the file's bytes
    Fault Status;
    std::string FaultText;      // part of the fault text (empty: none expected)
};

// The bytes of a small, complete journal with the lines "a" and "b". The "b" exists only in the
// copy, as the writer itself is not finished.
std::string FinishedJournal() {
    test::TempFolder folder;
    JournalWriter writer;
    // A fatal gtest assertion returns without a value and so cannot stand in a function that
    // returns a string; abort stops the run instead.
    if (!writer.Create(folder / "J.tgj", {}, "a")) std::abort();
    return writer.FinishedCopy("b");
}

TEST(JournalFile, BadFilesAreReported) {
    const std::string journal = FinishedJournal();
    std::string flipped = journal;
    // XOR with a mask other than zero is sure to change the byte, whatever it was: 0x00 becomes
    // 0x55, and 0x55 becomes 0x00.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
    using Made = BadFile::Made;
    // The oversized row is a single byte over the cap. Its zeros are no gzip data either, so
    // TooLarge instead of Damaged shows that the size is judged before the contents.
    const std::vector<BadFile> cases = {
        {"trailing garbage", Made::File, journal + "garbage", Fault::Damaged, "damaged"},
        {"not gzip", Made::File, "{\"journal\":1}\n", Fault::Damaged, "damaged"},
        {"a byte changed", Made::File, flipped, Fault::Damaged, "damaged"},
        {"larger than the cap", Made::File, std::string(MaxFileBytes + 1, '\0'), Fault::TooLarge,
         "larger"},
        {"a folder", Made::Folder, "", Fault::NotRegular, ""},
        {"a pipe", Made::Pipe, "", Fault::NotRegular, ""},
        {"missing", Made::Nothing, "", Fault::Missing, ""},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.What);
        test::TempFolder folder;
        const auto path = folder / "J.tgj";
        // Made::Nothing matches no branch and leaves the path empty. Nobody writes to the pipe, so
        // a reader that simply opened it and waited would hang the test; it has to be refused by
        // its file type.
        if (c.As == Made::Folder) std::filesystem::create_directory(path);
        else if (c.As == Made::Pipe) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else if (c.As == Made::File) test::WriteAll(path, c.Bytes);
        const JournalText text = ReadJournalFile(path);
        EXPECT_EQ(text.Outcome.Kind, c.Status);
        EXPECT_FALSE(text.Finished);
        if (c.FaultText.empty()) {
            EXPECT_TRUE(text.Lines.empty());
        } else {
            EXPECT_NE(text.Outcome.Text.find(c.FaultText), std::string::npos) << text.Outcome.Text;
            EXPECT_EQ(text.Outcome.Path, path);
            // Its lines ("a", "b") are none of a journal's: without any, the text's fault is passed on.
            const Journal parsed = ParseJournal(text);
            // A bad line that did come back is named before the fault of the text itself, so
            // damage behind readable lines shows up here as BadLine.
            EXPECT_EQ(parsed.Outcome.Kind, text.Lines.empty() ? c.Status : Fault::BadLine);
            if (text.Lines.empty()) {
                EXPECT_EQ(parsed.Outcome.Text, text.Outcome.Text);
            }
            EXPECT_GE(parsed.Outcome.Line, 1u);
        }
    }
}

TEST(JournalFile, AnEmptyFileOrTooManyLinesIsNoJournal) {
    // The empty text gets its fault from ParseJournal: InflateJournal alone passes it without one,
    // as cut 0 in the test of cuts shows.
    const Journal empty = ParseJournal(InflateJournal(""));
    EXPECT_EQ(empty.Outcome.Kind, Fault::Damaged);
    EXPECT_EQ(empty.Outcome.Text, "the journal is empty");
    EXPECT_EQ(empty.Outcome.Line, 1u);

    test::TempFolder folder;
    JournalWriter writer;
    // One call is enough to pass the limit: the text holds MaxLines line ends and the writer adds
    // its own, so the file has MaxLines + 1 empty lines. Reading keeps the first MaxLines and puts
    // the fault on the next.
    ASSERT_TRUE(writer.Create(folder / "J.tgj", {}, std::string(MaxLines, '\n')));
    const JournalText text = InflateJournal(writer.Bytes());
    EXPECT_EQ(text.Lines.size(), MaxLines);
    EXPECT_EQ(text.Outcome.Kind, Fault::TooManyLines);
    EXPECT_EQ(text.Outcome.Text, "the journal has more lines than a journal can have");
    EXPECT_EQ(text.Outcome.Line, MaxLines + 1);
}

TEST(JournalFile, AJournalThatCannotBeMadeIsAWriteFailure) {
    test::TempFolder folder;
    test::WriteAll(folder / "file", "x");
    std::filesystem::create_directory(folder / "dir");
    // Three ways to fail: the parent is a plain file, the parent does not exist, and the path
    // itself is a folder.
    for (const auto& path : {folder / "file" / "J.tgj", folder / "none" / "J.tgj", folder / "dir"}) {
        SCOPED_TRACE(path.string());
        JournalWriter writer;
        EXPECT_EQ(writer.Create(path, {}, "a").Kind, Fault::WriteFailed);
        EXPECT_FALSE(writer.FileUpToDate());
        // A failed Create does not make the writer useless. Later calls report the failure again
        // but still take their line into memory.
        EXPECT_EQ(writer.Append("b").Kind, Fault::WriteFailed);
        EXPECT_EQ(writer.Finish("c").Kind, Fault::WriteFailed);
        // Not a line is lost in memory: the journal is whole there.
        EXPECT_EQ(InflateJournal(writer.Bytes()).Lines, (Lines{"a", "b", "c"}));
    }
    // The lock file is named after the journal's path with ".lock" added. Only the third path lies
    // in a real folder, so only that one leaves a lock behind.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dir", "dir.lock", "file"}));
}

// Text that deflate cannot shrink much, so a line of it needs many bytes.
std::string Noise(std::size_t size) {
    std::string text;
    // The fixed start value makes every call with the same size return the same text, which lets
    // the tests call Noise(4000) again to get the expected line.
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The remainder runs from 0 to 89, so the characters go from '!' to 'z' and no line end
        // can split the text. The upper bits are taken because the low bits of such a generator
        // repeat quickly.
        text += static_cast<char>('!' + (x >> 16) % 90);
    }
    return text;
}

// A disk that fills up in the middle of a game and frees up again. The line
// that did not fit is cut back off the file, so the file stays a journal;
// once writing works, the file takes the whole journal, the missed lines
// too, and goes on.
TEST(JournalFile, AFailedWriteIsCutBackAndTheWholeJournalReachesTheFileLater) {
    test::TempFolder folder;
    const auto path = folder / "J.tgj";
    JournalWriter writer;
    ASSERT_TRUE(writer.Create(path, {}, "a"));
    const auto goodSize = writer.Bytes().size();

    Outcome failed;
    {
        test::FileSizeLimit full(goodSize + 16);  // room for a torn piece of the next line
        // The noise needs some thousands of bytes even when compressed, far more than the 16 left,
        // so the write stops partway.
        failed = writer.Append(Noise(4000));
        // The file lacks the noise line by now, and "b" must not be written as if nothing were
        // missing before it.
        EXPECT_EQ(writer.Append("b").Kind, Fault::WriteFailed) << "the disk is still full";
    }
    EXPECT_EQ(failed.Kind, Fault::WriteFailed);
    EXPECT_EQ(failed.Error.value(), EFBIG);
    EXPECT_TRUE(writer.IsOpen());
    EXPECT_FALSE(writer.FileUpToDate());
    EXPECT_EQ(std::filesystem::file_size(path), goodSize) << "the torn piece is cut back";
    EXPECT_EQ(OnDisk(path).Lines, Lines{"a"});
    EXPECT_TRUE(OnDisk(path).Outcome);

    // One successful append brings over everything the file missed, in the order it was given: the
    // noise, "b" and then "c".
    ASSERT_TRUE(writer.Append("c"));
    EXPECT_TRUE(writer.FileUpToDate());
    EXPECT_EQ(test::ReadAll(path), writer.Bytes());
    EXPECT_EQ(OnDisk(path).Lines, (Lines{"a", Noise(4000), "b", "c"}));
    ASSERT_TRUE(writer.Append("d")) << "appending goes on in the file put in place";
    ASSERT_TRUE(writer.Finish("e"));
    const JournalText text = OnDisk(path);
    EXPECT_EQ(text.Lines, (Lines{"a", Noise(4000), "b", "c", "d", "e"}));
    EXPECT_TRUE(text.Finished);
}

// The copy beside a save is made from memory: whole even while the file lags.
TEST(JournalFile, ACopyIsWholeWhileTheFileLagsAndTheEndPutsTheFileRight) {
    test::TempFolder folder;
    const auto path = folder / "J.tgj";
    JournalWriter writer;
    ASSERT_TRUE(writer.Create(path, {}, "a"));
    {
        // The limit equals the present size, so not one more byte fits.
        test::FileSizeLimit full(writer.Bytes().size());
        EXPECT_FALSE(writer.Append("b"));
    }
    EXPECT_EQ(InflateJournal(writer.FinishedCopy("save")).Lines, (Lines{"a", "b", "save"}));
    EXPECT_TRUE(InflateJournal(writer.FinishedCopy("save")).Finished);
    {
        // Bytes() already counts "b", so this limit lies above the file's size. The journal with
        // "end" is longer still and cannot fit.
        test::FileSizeLimit full(writer.Bytes().size());
        EXPECT_FALSE(writer.Finish("end")) << "the end itself cannot be written either";
    }
    // IsFinished speaks of the journal in memory, FileUpToDate of the file; here the two differ.
    EXPECT_TRUE(writer.IsFinished());
    EXPECT_FALSE(writer.FileUpToDate());
    ASSERT_TRUE(writer.SyncToDisk()) << "the way out tries again";
    const JournalText text = OnDisk(path);
    EXPECT_EQ(text.Lines, (Lines{"a", "b", "end"}));
    EXPECT_TRUE(text.Finished);
}

// Two programs never write one journal: the second is refused and changes nothing.
TEST(JournalFile, AJournalAnotherWriterHoldsIsRefused) {
    test::TempFolder folder;
    const auto path = folder / "J.tgj";
    JournalWriter first;
    ASSERT_TRUE(first.Create(path, {}, "a"));
    const pid_t child = ::fork();
    // The child leaves through _exit, which runs no destructors, so its inherited copies of first
    // and folder do not clean up what the parent still uses. The result travels back as the exit
    // code.
    if (child == 0) {
        JournalWriter second;
        const Outcome refused = second.Create(path, {}, "b");
        ::_exit(refused.Kind == Fault::Busy ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a child
    // killed by a signal fails the test too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second writer was not refused";
    EXPECT_EQ(test::ReadAll(path), first.Bytes());
    ASSERT_TRUE(first.Append("c"));
    EXPECT_EQ(OnDisk(path).Lines, (Lines{"a", "c"}));
}

}  // namespace
}  // namespace tg::journal
