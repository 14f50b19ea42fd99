/*
 * Checks how the text of a hall's address is split into scheme, host, port and path prefix, and
 * how the address is then written back out. Tables of accepted and refused texts drive the parser;
 * a refusal must carry the BadAddress kind and words in the language asked for. The later tests
 * put the same parser behind a Hall.txt in a scratch folder, where having no address can be a
 * normal outcome or a fault. There the outcome, not the absent address, tells the two apart.
 */
#include "submit/hall_address.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace tg::submit {
namespace {

// One accepted text with the parts it must split into. Shown is the normal form that Text() gives
// back, which may differ from what was typed.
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
        const auto address = ParseHallAddress(c.Text);
        // Has to stop the test on a failure, because the lines below dereference the address.
        ASSERT_TRUE(address) << c.Text << ": " << address.Problem().Text;
        EXPECT_EQ(address->Secure, c.Secure) << c.Text;
        EXPECT_EQ(address->Host, c.Host) << c.Text;
        EXPECT_EQ(address->Port, c.Port) << c.Text;
        EXPECT_EQ(address->PathPrefix, c.Prefix) << c.Text;
        EXPECT_EQ(address->Text(), c.Shown) << c.Text;
    }
}

// One refused text. The reasons are matched by a fragment only, so the rest of the sentence may be
// reworded without touching the table.
struct BadCase {
    const char* Text;
    const char* Russian;  // a part of the Russian reason, which names the fault
    const char* English;  // a part of the English reason
};

TEST(HallAddress, RefusesEverythingElseWithAReason) {
    // Several cases sit right at a border: 65536 is one above the highest port, 0 is below the
    // lowest, and "http:/" lacks a single slash. A colon with no port after it is refused, not
    // read as the default port.
    const BadCase cases[] = {
        {"", "адрес пуст", "empty"},
        {"ftp://hall.example", "с http:// или https://", "\"ftp\" is not http:// or https://"},
        {"hall.example", "с http:// или https://", "not http"},
        {"http:/hall.example", "с http:// или https://", "not http"},
        {"http://", "не имя сервера", "not a host"},
        {"http://:8080", "не имя сервера", "not a host"},
        {"http://a..b", "не имя сервера", "\"a..b\""},
        {"http://-a.example", "не имя сервера", "not a host"},
        {"http://a_b.example", "не имя сервера", "not a host"},
        {"http://[::1", "не имя сервера", "not a host"},
        {"http://user:pw@hall.example", "пароля («…@»)", "password"},
        {"http://hall.example:0", "порт", "\"0\""},
        {"http://hall.example:65536", "порт", "65535"},
        {"http://hall.example:80a", "порт", "port"},
        {"http://hall.example:", "порт", "the port after \":\" is missing"},
        {"http://[::1]:", "порт", "missing"},
        {"http://hall.example/?x=1", "не может кончаться на", "\"?x=1\""},
        {"http://hall.example#top", "не может кончаться на", "#top"},
        {"http://hall.example/a/../b", "не путь на сервере", "path"},
        {"http://hall.example/a//b", "не путь на сервере", "path"},
        {"http://hall.example/%zz", "не путь на сервере", "path"},
        {"http://hall.example/a\"b", "не путь на сервере", "path"},
        {"http://hall example", "управляющий знак", "space"},
        {"http://hall.example/\n", "управляющий знак", "U+000A"},
        {"http://зал.example", "управляющий знак", "non-ASCII"},
        {" http://hall.example", "управляющий знак", "space"},
    };
    for (const BadCase& c : cases) {
        // Each text is parsed twice. English is what a caller gets without asking, and the choice
        // of words must not change the kind of fault.
        const auto english = ParseHallAddress(c.Text);
        const auto russian = ParseHallAddress(c.Text, AddressWords::Russian);
        ASSERT_FALSE(english) << c.Text;
        ASSERT_FALSE(russian) << c.Text;
        EXPECT_EQ(english.Problem().Kind, Fault::BadAddress) << c.Text;
        EXPECT_EQ(russian.Problem().Kind, Fault::BadAddress) << c.Text;
        EXPECT_NE(english.Problem().Text.find(c.English), std::string::npos) << c.Text << ": " << english.Problem().Text;
        EXPECT_NE(russian.Problem().Text.find(c.Russian), std::string::npos) << c.Text << ": " << russian.Problem().Text;
    }
    // The part before the letters is 17 characters long, so the whole comes to 2017, over the
    // limit of 2000. The letters would make a valid path, so length is the only reason to refuse
    // it.
    const auto tooLong = ParseHallAddress("http://h.example/" + std::string(2000, 'a'), AddressWords::Russian);
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.Problem().Text, "адрес длиннее 2000 знаков");
}

// A page may be named with or without a leading slash and lands under the prefix either way, while
// a full address of another server is handed back unchanged.
TEST(HallAddress, PagesTheHallNamesLieUnderItsPrefix) {
    const auto plain = ParseHallAddress("http://127.0.0.1:8080");
    const auto prefixed = ParseHallAddress("https://x.example/hall");
    ASSERT_TRUE(plain && prefixed);
    EXPECT_EQ(plain->PageAddress("/game/7"), "http://127.0.0.1:8080/game/7");
    EXPECT_EQ(prefixed->PageAddress("/game/7"), "https://x.example/hall/game/7");
    EXPECT_EQ(prefixed->PageAddress("game/7"), "https://x.example/hall/game/7");
    EXPECT_EQ(prefixed->PageAddress("https://other.example/g/1"), "https://other.example/g/1");
    EXPECT_EQ(plain->Origin(), "http://127.0.0.1:8080");
    // Origin() spells out the port even when it is the scheme's default, unlike Text(), and leaves
    // the prefix out.
    EXPECT_EQ(prefixed->Origin(), "https://x.example:443");
}

class HallFileTest : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before ReadHallFile opens it.
    void Write(const std::string& bytes) { std::ofstream(folder_ / "Hall.txt", std::ios::binary) << bytes; }

    const test::TempFolder temp_{"hall-file-"};
    // Must stay below temp_: members are initialised in the order they are declared, and this one
    // reads the folder's path.
    const std::filesystem::path folder_ = temp_.Path();
};

// A hall is optional, so a missing file is a success without an address. A file with nothing but
// line ends, spaces, tabs or a byte order mark counts the same.
TEST_F(HallFileTest, NoFileOrOnlyBlankLinesMeanNoHall) {
    HallFile none = ReadHallFile(folder_);
    EXPECT_FALSE(none.Address);
    EXPECT_TRUE(none.Outcome) << none.Outcome.Text;
    for (const char* blank : {"", "\r\n  \n\t\r\n", "\xEF\xBB\xBF"}) {
        Write(blank);
        const HallFile file = ReadHallFile(folder_);
        EXPECT_FALSE(file.Address);
        EXPECT_TRUE(file.Outcome) << file.Outcome.Text;
    }
}

TEST_F(HallFileTest, TheFirstNonBlankLineIsTheAddress) {
    // The byte order mark, the line after it and the line of spaces are passed over, then the
    // spaces and the CR around the address are trimmed. The second address is ignored.
    Write("\xEF\xBB\xBF\r\n   \r\n  https://hall.example:8443/h  \r\nhttp://second.example\r\n");
    const HallFile file = ReadHallFile(folder_);
    ASSERT_TRUE(file.Address) << file.Outcome.Text;
    EXPECT_EQ(file.Address->Text(), "https://hall.example:8443/h");
    EXPECT_TRUE(file.Outcome) << file.Outcome.Text;
}

TEST_F(HallFileTest, AFolderABigFileAndABadAddressAreToldInRussian) {
    struct Case {
        std::function<void()> Make;
        Fault Kind;
        const char* Words;
    };
    // The big file starts with a good address and still fails: 70 KB of filler puts it over 64 KB,
    // and size is judged on the whole file.
    const Case cases[] = {
        {[&] { std::filesystem::create_directory(folder_ / "Hall.txt"); }, Fault::NotRegular,
         "Не удалось прочитать файл «Hall.txt»"},
        {[&] { Write("http://hall.example\n" + std::string(70 * 1024, '#')); }, Fault::TooLarge, "больше 64 КБ"},
        {[&] { Write("hall.example\n"); }, Fault::BadAddress, "должен начинаться с http:// или https://"},
        {[&] { Write("http://зал.example\n"); }, Fault::BadAddress, "не годится"},
        {[&] { Write("http://\xE7\xE0\xEB.example\n"); }, Fault::BadAddress, "не годится"},  // Windows-1251 bytes
    };
    for (const Case& c : cases) {
        // The first case leaves a folder under this name, which Write could not open as a file;
        // remove_all clears either kind.
        std::filesystem::remove_all(folder_ / "Hall.txt");
        c.Make();
        const HallFile file = ReadHallFile(folder_);
        EXPECT_FALSE(file.Address);
        EXPECT_EQ(file.Outcome.Kind, c.Kind) << c.Words;
        EXPECT_EQ(file.Outcome.Path, folder_ / "Hall.txt") << c.Words;
        EXPECT_NE(file.Outcome.Text.find(c.Words), std::string::npos) << file.Outcome.Text;
    }
}

}  // namespace
}  // namespace tg::submit
