#include "submit/hall_address.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace tg::submit {
namespace {

struct GoodCase {
    const char* Text;
    bool Secure;
    const char* Host;
    int Port;
    const char* Prefix;
    const char* Shown;
};

TEST(HallAddress, AcceptsHttpAndHttpsWithHostPortAndPrefix) {
    const GoodCase cases[] = {
        {"http://hall.example", false, "hall.example", 80, "", "http://hall.example"},
        {"https://hall.example", true, "hall.example", 443, "", "https://hall.example"},
        {"HTTPS://Hall.Example/", true, "hall.example", 443, "", "https://hall.example"},
        {"http://127.0.0.1:8080", false, "127.0.0.1", 8080, "", "http://127.0.0.1:8080"},
        {"http://localhost:80/", false, "localhost", 80, "", "http://localhost"},
        {"https://x.example:8443/games/hall//", true, "x.example", 8443, "/games/hall", "https://x.example:8443/games/hall"},
        {"http://[::1]:9000/h", false, "[::1]", 9000, "/h", "http://[::1]:9000/h"},
        {"http://xn--b1agh1afp.example/%D0%B7", false, "xn--b1agh1afp.example", 80, "/%D0%B7",
         "http://xn--b1agh1afp.example/%D0%B7"},
    };
    for (const GoodCase& c : cases) {
        AddressProblem problem;
        const auto address = ParseHallAddress(c.Text, problem);
        ASSERT_TRUE(address) << c.Text << ": " << AddressProblemEnglish(problem);
        EXPECT_EQ(address->Secure, c.Secure) << c.Text;
        EXPECT_EQ(address->Host, c.Host) << c.Text;
        EXPECT_EQ(address->Port, c.Port) << c.Text;
        EXPECT_EQ(address->PathPrefix, c.Prefix) << c.Text;
        EXPECT_EQ(address->Text(), c.Shown) << c.Text;
    }
}

struct BadCase {
    const char* Text;
    AddressFault Fault;
    const char* English;  // a part of the English reason
};

TEST(HallAddress, RefusesEverythingElseWithAReason) {
    const BadCase cases[] = {
        {"", AddressFault::Empty, "empty"},
        {"ftp://hall.example", AddressFault::Scheme, "\"ftp\" is not http:// or https://"},
        {"hall.example", AddressFault::Scheme, "not http"},
        {"http:/hall.example", AddressFault::Scheme, "not http"},
        {"http://", AddressFault::Host, "not a host"},
        {"http://:8080", AddressFault::Host, "not a host"},
        {"http://a..b", AddressFault::Host, "\"a..b\""},
        {"http://-a.example", AddressFault::Host, "not a host"},
        {"http://a_b.example", AddressFault::Host, "not a host"},
        {"http://[::1", AddressFault::Host, "not a host"},
        {"http://user:pw@hall.example", AddressFault::Credentials, "password"},
        {"http://hall.example:0", AddressFault::Port, "\"0\""},
        {"http://hall.example:65536", AddressFault::Port, "65535"},
        {"http://hall.example:80a", AddressFault::Port, "port"},
        {"http://hall.example:", AddressFault::Port, "the port after \":\" is missing"},
        {"http://[::1]:", AddressFault::Port, "missing"},
        {"http://hall.example/?x=1", AddressFault::QueryOrFragment, "\"?x=1\""},
        {"http://hall.example#top", AddressFault::QueryOrFragment, "#top"},
        {"http://hall.example/a/../b", AddressFault::Path, "path"},
        {"http://hall.example/a//b", AddressFault::Path, "path"},
        {"http://hall.example/%zz", AddressFault::Path, "path"},
        {"http://hall.example/a\"b", AddressFault::Path, "path"},
        {"http://hall example", AddressFault::Characters, "space"},
        {"http://hall.example/\n", AddressFault::Characters, "U+000A"},
        {"http://зал.example", AddressFault::Characters, "non-ASCII"},
        {" http://hall.example", AddressFault::Characters, "space"},
    };
    for (const BadCase& c : cases) {
        AddressProblem problem;
        EXPECT_FALSE(ParseHallAddress(c.Text, problem)) << c.Text;
        EXPECT_EQ(problem.Fault, c.Fault) << c.Text;
        EXPECT_NE(AddressProblemEnglish(problem).find(c.English), std::string::npos)
            << c.Text << ": " << AddressProblemEnglish(problem);
        EXPECT_FALSE(AddressProblemRussian(problem).empty());
    }
    AddressProblem problem;
    EXPECT_FALSE(ParseHallAddress("http://h.example/" + std::string(2000, 'a'), problem));
    EXPECT_EQ(problem.Fault, AddressFault::TooLong);
}

TEST(HallAddress, PagesTheHallNamesLieUnderItsPrefix) {
    AddressProblem problem;
    const auto plain = ParseHallAddress("http://127.0.0.1:8080", problem);
    const auto prefixed = ParseHallAddress("https://x.example/hall", problem);
    ASSERT_TRUE(plain && prefixed);
    EXPECT_EQ(plain->PageAddress("/game/7"), "http://127.0.0.1:8080/game/7");
    EXPECT_EQ(prefixed->PageAddress("/game/7"), "https://x.example/hall/game/7");
    EXPECT_EQ(prefixed->PageAddress("game/7"), "https://x.example/hall/game/7");
    EXPECT_EQ(prefixed->PageAddress("https://other.example/g/1"), "https://other.example/g/1");
    EXPECT_EQ(plain->Origin(), "http://127.0.0.1:8080");
    EXPECT_EQ(prefixed->Origin(), "https://x.example:443");
}

class HallFileTest : public ::testing::Test {
protected:
    void Write(const std::string& bytes) { std::ofstream(folder_ / "Hall.txt", std::ios::binary) << bytes; }

    const test::TempFolder temp_{"hall-file-"};
    const std::filesystem::path folder_ = temp_.Path();
};

TEST_F(HallFileTest, NoFileOrOnlyBlankLinesMeanNoHall) {
    HallFile none = ReadHallFile(folder_);
    EXPECT_FALSE(none.Address);
    EXPECT_EQ(none.Problem, "");
    for (const char* blank : {"", "\r\n  \n\t\r\n", "\xEF\xBB\xBF"}) {
        Write(blank);
        const HallFile file = ReadHallFile(folder_);
        EXPECT_FALSE(file.Address);
        EXPECT_EQ(file.Problem, "");
    }
}

TEST_F(HallFileTest, TheFirstNonBlankLineIsTheAddress) {
    Write("\xEF\xBB\xBF\r\n   \r\n  https://hall.example:8443/h  \r\nhttp://second.example\r\n");
    const HallFile file = ReadHallFile(folder_);
    ASSERT_TRUE(file.Address) << file.Problem;
    EXPECT_EQ(file.Address->Text(), "https://hall.example:8443/h");
    EXPECT_EQ(file.Problem, "");
}

TEST_F(HallFileTest, AFolderABigFileAndABadAddressAreToldInRussian) {
    struct Case {
        std::function<void()> Make;
        const char* Words;
    };
    const Case cases[] = {
        {[&] { std::filesystem::create_directory(folder_ / "Hall.txt"); }, "Не удалось прочитать файл «Hall.txt»"},
        {[&] { Write("http://hall.example\n" + std::string(70 * 1024, '#')); }, "больше 64 КБ"},
        {[&] { Write("hall.example\n"); }, "должен начинаться с http:// или https://"},
        {[&] { Write("http://зал.example\n"); }, "не годится"},
        {[&] { Write("http://\xE7\xE0\xEB.example\n"); }, "не годится"},  // Windows-1251 bytes
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder_ / "Hall.txt");
        c.Make();
        const HallFile file = ReadHallFile(folder_);
        EXPECT_FALSE(file.Address);
        EXPECT_NE(file.Problem.find(c.Words), std::string::npos) << file.Problem;
    }
}

}  // namespace
}  // namespace tg::submit
