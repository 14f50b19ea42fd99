// tikhograd-sim --submit as a player runs it, against a stand-in hall on
// 127.0.0.1: the exit status and the words of each answer, and the two
// files left as they were.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/submit/answering_server.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using tg::testing::AnsweringServer;

// These bytes are not valid UTF-8 and the lines end in CR LF, so re-encoding or newline conversion
// on the way to the hall would show as a difference.
const std::string Record = "\xC3\xEE\xF0\xEE\xE4\r\n204\r\n";
// The length of 11 is four leading bytes and the seven letters. Without it the string would stop
// at the zero byte, after three.
const std::string Journal = std::string("\x1F\x8B\x08\0journal", 11);

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own folder with a fresh record and journal. Run starts the real program there
// through the shell and leaves what it printed in out_ and err_, which hold the latest run only.
class SimSubmit : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir_ / "Город204.txt", std::ios::binary) << Record;
        std::ofstream(dir_ / "Город204.tgj", std::ios::binary) << Journal;
    }

    // Runs the program with `args` (already quoted for the shell) in the folder.
    int Run(const std::string& args) {
        // The cd comes first, so the file names in args and the two redirections all fall inside
        // the test's folder. TG_SIM_PROGRAM must be a string literal, since it is joined to its
        // neighbours at compile time.
        const std::string command = "cd '" + dir_.string() + "' && '" TG_SIM_PROGRAM "' " + args + " >out 2>err";
        const int status = std::system(command.c_str());
        out_ = ReadAll(dir_ / "out");
        err_ = ReadAll(dir_ / "err");
        // std::system gives a wait status, not an exit code. The -1 cannot match an expected code,
        // as those lie between 0 and 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Files(const std::string& hall) { return "--submit " + hall + " Город204.txt Город204.tgj"; }

    // Declared before dir_, which is initialised from it; members are initialised in the order of
    // their declaration.
    const tg::test::TempFolder folder_{"sim-submit-"};
    const fs::path dir_ = folder_.Path();
    std::string out_, err_;
};

struct Case {
    const char* Name;
    AnsweringServer::Answer Given;
    int Status;
    const char* Out;  // a part of standard output ("" when it must be empty)
    const char* Err;  // a part of standard error ("" when it must be empty)
};

TEST_F(SimSubmit, EachAnswerHasItsExitStatusAndTheFilesStay) {
    // Statuses 201, 409, 422 and a 500 page become exit codes 0, 7, 5 and 6. A duplicate is told
    // on standard output although its code is not zero, because the game does have an address in
    // the hall.
    const Case cases[] = {
        {"accepted", {201, R"({"id":4,"place":3,"address":"/game/4"})"}, 0, "accepted: place 3, http://127.0.0.1:", ""},
        {"duplicate", {409, R"({"reason":"уже есть","address":"/game/4"})"}, 7, "already in the hall: http://", ""},
        {"refused", {422, R"({"reason":"журнал игры не сходится с рекордом"})"}, 5, "",
         "the hall refused the game (HTTP 422): журнал игры не сходится с рекордом"},
        {"not a hall", {500, "<html></html>", "text/html"}, 6, "", "the server's answer is not a hall's (HTTP 500"},
    };
    for (const Case& c : cases) {
        // A new server for each case, so the files checked below are those of this case's upload.
        AnsweringServer server(c.Given);
        EXPECT_EQ(Run(Files(server.Address())), c.Status) << c.Name << ": " << err_;
        if (*c.Out == '\0') EXPECT_EQ(out_, "") << c.Name;
        else EXPECT_NE(out_.find(c.Out), std::string::npos) << c.Name << ": " << out_;
        if (*c.Err == '\0') EXPECT_EQ(err_, "") << c.Name;
        else EXPECT_NE(err_.find(c.Err), std::string::npos) << c.Name << ": " << err_;
        EXPECT_EQ(server.Files()["record"], Record) << c.Name;
        EXPECT_EQ(server.Files()["journal"], Journal) << c.Name;
        EXPECT_EQ(ReadAll(dir_ / "Город204.txt"), Record) << c.Name;
        EXPECT_EQ(ReadAll(dir_ / "Город204.tgj"), Journal) << c.Name;
    }
}

TEST_F(SimSubmit, AHallThatCannotBeReachedExitsSix) {
    // Must outlive the run, as it is what provides the refusing address.
    const tg::testing::RefusingPort closed;
    const std::string address = closed.Address();
    EXPECT_EQ(Run(Files(address)), 6);
    EXPECT_NE(err_.find("could not reach the hall at " + address + ": could not connect to"), std::string::npos) << err_;
    EXPECT_NE(err_.find("the files are as they were"), std::string::npos);
    EXPECT_EQ(ReadAll(dir_ / "Город204.txt"), Record);
}

TEST_F(SimSubmit, FilesThatCannotBeReadExitThreeAndNothingIsSent) {
    // This server would accept the game, so exit code 3 and a request count of 0 show that reading
    // failed before anything was sent.
    AnsweringServer server({201, R"({"id":4,"place":3,"address":"/game/4"})"});
    fs::create_directory(dir_ / "folder.tgj");
    const std::string hall = server.Address();
    EXPECT_EQ(Run("--submit " + hall + " missing.txt Город204.tgj"), 3);
    EXPECT_NE(err_.find("cannot read \"missing.txt\": no such file"), std::string::npos) << err_;
    EXPECT_EQ(Run("--submit " + hall + " Город204.txt folder.tgj"), 3);
    EXPECT_NE(err_.find("cannot read \"folder.tgj\": it is a folder"), std::string::npos) << err_;
    std::ofstream(dir_ / "huge.tgj").close();
    // That is 8388609 bytes against the 8388608 of 8192 KiB. resize_file needs an existing file,
    // hence the empty one made first.
    fs::resize_file(dir_ / "huge.tgj", (8u << 20) + 1);  // one byte more than a hall is sent
    EXPECT_EQ(Run("--submit " + hall + " Город204.txt huge.tgj"), 3);
    EXPECT_NE(err_.find("\"huge.tgj\" is larger than 8192 KiB"), std::string::npos) << err_;
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(SimSubmit, BadCommandLinesExitTwo) {
    // Each line is refused for its arguments, so no hall is needed: names under .example are
    // reserved and belong to no real host. The "a b c" line has one file too many.
    const std::pair<const char*, const char*> cases[] = {
        {"--submit ftp://h.example Город204.txt Город204.tgj", "--submit: \"ftp\" is not http:// or https://"},
        {"--submit http://h.example Город204.txt", "--submit needs the hall's address, the record file and the journal"},
        {"--submit http://h.example a b c", "--submit needs"},
        {"--seed 3 --submit http://h.example Город204.txt Город204.tgj", "--seed cannot be combined with --submit"},
        {"--submit http://h.example --output end Город204.txt Город204.tgj", "--output cannot be combined with --submit"},
        {"--submit", "--submit: missing value"},
    };
    for (const auto& [args, words] : cases) {
        EXPECT_EQ(Run(args), 2) << args;
        EXPECT_NE(err_.find(words), std::string::npos) << args << ": " << err_;
        EXPECT_EQ(out_, "") << args;
    }
}

}  // namespace
