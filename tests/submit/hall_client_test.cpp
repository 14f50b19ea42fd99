/*
 * Sends a record and a journal to a hall of fame and checks what the player would be told about
 * each way it can end. A parameterised fixture runs the same tests over each transport. A test
 * starts a local server with a fixed answer, sends through the transport, then compares the
 * outcome, the text of the message box and what the server received. Whatever is not a proper
 * answer of a hall counts as failing to reach one. The tests at the end cover the loadable client
 * module on its own.
 */
#include "submit/hall_client.h"

#include <gtest/gtest.h>

#include "tests/submit/answering_server.h"
#include "tests/submit/transports.h"

namespace tg::submit {
namespace {

using tg::testing::AnsweringServer;
using tg::testing::AnswerWait;
using namespace std::chrono_literals;

// A record file as the game writes it (Windows-1251, CR LF) and a journal
// that is no text at all: both must arrive byte for byte.
const std::string Record = "\xD2\xE8\xF5\xEE\xE3\xF0\xE0\xE4\r\n204\r\n";
// Both lengths are given because the literals contain NUL bytes, at which a plain C string would
// end. The line break and dashes resemble the separators of a multipart body, so a sender that
// treats the journal as text would spoil it.
const std::string Journal = std::string("\x1F\x8B\x08\0\0\0\0\0", 8) + std::string("\r\n\0\xFF--x", 7);

// Uses EXPECT, since ASSERT cannot leave a function that returns a value. A bad address is
// reported and an empty HallAddress goes back, so the test carries on to its own checks.
HallAddress AddressOf(const std::string& text) {
    auto address = ParseHallAddress(text);
    EXPECT_TRUE(address) << text << ": " << address.Problem().Text;
    return address ? *address : HallAddress{};
}

class HallClient : public ::testing::TestWithParam<tg::testing::Transport> {};
// Covers each TEST_P of this fixture, those further down included, and names each run after its
// transport.
INSTANTIATE_TEST_SUITE_P(Both, HallClient, ::testing::ValuesIn(tg::testing::Transports), tg::testing::TransportName);

// One answer of the server and what must come of it. Kind and Duplicate are checked apart, because
// a game already in the hall is no fault: the 409 case has Fault::None with Duplicate set.
struct AnswerCase {
    const char* Name;
    AnsweringServer::Answer Given;
    Fault Kind;            // the answer's outcome
    bool Duplicate;        // the game was in the hall already
    const char* BoxStart;  // the box text begins so (after the address is filled in)
    const char* BoxHolds;  // and holds this
};

TEST_P(HallClient, EachAnswerOfTheServerGivesItsOwnOutcomeAndBox) {
    const AnswerCase cases[] = {
        {"accepted", {201, R"({"id":3,"place":2,"address":"/game/3"})"}, Fault::None, false,
         "Рекорд принят в Зал славы: 2-е место. Страница партии: http://127.0.0.1:", "/game/3"},
        {"duplicate", {409, R"({"reason":"уже есть","address":"/game/3"})"}, Fault::None, true,
         "Эта партия уже есть в Зале славы: http://127.0.0.1:", "/game/3"},
        {"refused", {422, R"({"reason":"Летопись не доходит до конца игры."})"}, Fault::Refused, false,
         "Зал славы отклонил рекорд: Летопись не доходит до конца игры.", ""},
        {"busy", {503, R"({"reason":"Зал славы занят"})"}, Fault::Busy, false, "Зал славы отклонил рекорд: Зал славы занят.",
         "отправить позже"},
        {"too big without words", {413, "", "text/plain"}, Fault::Refused, false, "Зал славы отклонил рекорд: файлы слишком велики", ""},
        {"server error page", {500, "<html><body>Internal</body></html>", "text/html"}, Fault::Unreachable, false,
         "Не удалось связаться с Залом славы (сервер ответил не как Зал славы: HTTP 500, text/html).",
         "Файлы рекорда и журнала игры сохранены в папке игры: их можно отправить позже командой tikhograd-sim --submit."},
        {"no hall there", {404, "<html>Not Found</html>", "text/html"}, Fault::Unreachable, false,
         "Не удалось связаться с Залом славы (по адресу http://127.0.0.1:", "нет Зала славы (HTTP 404), проверьте адрес)."},
        {"not json", {200, "OK", "text/plain"}, Fault::Unreachable, false, "Не удалось связаться с Залом славы (", "HTTP 200"},
        {"accepted without a place", {201, R"({"id":3,"address":"/game/3"})"}, Fault::Unreachable, false,
         "Не удалось связаться с Залом славы (", "HTTP 201"},
        {"a place that is no place", {201, R"({"id":3,"place":0,"address":"/game/3"})"}, Fault::Unreachable, false,
         "Не удалось связаться с Залом славы (", "HTTP 201"},
        {"json but not an object", {201, "[2]"}, Fault::Unreachable, false, "Не удалось связаться с Залом славы (", "HTTP 201"},
        {"refusal without a reason", {422, "{}"}, Fault::Unreachable, false, "Не удалось связаться с Залом славы (", "HTTP 422"},
    };
    for (const AnswerCase& c : cases) {
        // A fresh server for each case starts its count at zero, so the check for one request
        // below also shows that no answer, not even 503, makes the client try again.
        AnsweringServer server(c.Given);
        const SubmitAnswer answer = GetParam().Send(AddressOf(server.Address()), Record, Journal, AnswerWait);
        EXPECT_EQ(answer.Outcome.Kind, c.Kind) << c.Name;
        EXPECT_EQ(answer.Duplicate, c.Duplicate) << c.Name;
        const std::string box = SubmitAnswerText(answer);
        EXPECT_TRUE(box.starts_with(c.BoxStart)) << c.Name << ": " << box;
        EXPECT_NE(box.find(c.BoxHolds), std::string::npos) << c.Name << ": " << box;
        EXPECT_EQ(server.Requests(), 1) << c.Name;
    }
}

TEST_P(HallClient, AcceptedGivesThePlaceAndTheWholePageAddress) {
    AnsweringServer server({201, R"({"id":12,"place":1,"address":"/game/12"})"});
    // The slash at the end of the prefix must not double. The request goes to
    // "/hall/api/submissions", and the page "/game/12" named in the answer comes back as a full
    // address under "/hall".
    const SubmitAnswer answer = GetParam().Send(AddressOf(server.Address() + "/hall/"), Record, Journal, AnswerWait);
    ASSERT_TRUE(answer.Accepted()) << SubmitAnswerText(answer);
    EXPECT_EQ(answer.Place, 1);
    EXPECT_EQ(answer.Address, server.Address() + "/hall/game/12");
    EXPECT_EQ(server.Path(), "/hall/api/submissions");
}

TEST_P(HallClient, SendsBothFilesUnderTheirFieldNamesByteForByte) {
    AnsweringServer server({201, R"({"id":1,"place":1,"address":"/game/1"})"});
    GetParam().Send(AddressOf(server.Address()), Record, Journal, AnswerWait);
    EXPECT_EQ(server.Path(), "/api/submissions");
    const std::map<std::string, std::string> files = server.Files();
    // Exactly two names, so nothing else is sent along. It also comes before at(), which throws on
    // a missing name.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("record"), Record);
    EXPECT_EQ(files.at("journal"), Journal);
}

TEST_P(HallClient, AReasonIsShownAsOneLineOfText) {
    // In a raw string \n stays two characters, so the JSON parser is what turns it into a line
    // break. The box shows that break as a space, leaves tags and entities as they came, and
    // closes with a full stop.
    AnsweringServer server({422, R"({"reason":"первая\nвторая <b>&amp;</b>"})"});
    const SubmitAnswer answer = GetParam().Send(AddressOf(server.Address()), Record, Journal, AnswerWait);
    EXPECT_EQ(SubmitAnswerText(answer), "Зал славы отклонил рекорд: первая вторая <b>&amp;</b>.");
}

// A redirect has its own words within the Unreachable kind, and the count shows that this server
// was asked once.
TEST_P(HallClient, ARedirectIsNotFollowed) {
    AnsweringServer server({302, ""});
    const SubmitAnswer answer = GetParam().Send(AddressOf(server.Address()), Record, Journal, AnswerWait);
    ASSERT_EQ(answer.Outcome.Kind, Fault::Unreachable);
    EXPECT_NE(answer.Outcome.Text.find("отсылает на другой адрес"), std::string::npos);
    EXPECT_EQ(server.Requests(), 1);
}

TEST_P(HallClient, AnAnswerLaterThanTheTimeoutIsAFailureToReachTheHall) {
    AnsweringServer server({201, R"({"id":1,"place":1,"address":"/game/1"})"});
    // Held before sending, so the server takes the request and counts it but cannot answer within
    // the one second allowed below.
    server.Hold();
    const SubmitAnswer answer = GetParam().Send(AddressOf(server.Address()), Record, Journal, 1s);
    // Lets the waiting handler finish once the client has given up, before the checks.
    server.Release();
    ASSERT_EQ(answer.Outcome.Kind, Fault::Unreachable);
    EXPECT_EQ(SubmitAnswerText(answer),
              "Не удалось связаться с Залом славы (ответ не пришёл за 1 с или соединение оборвалось). Файлы рекорда и "
              "журнала игры сохранены в папке игры: их можно отправить позже командой tikhograd-sim --submit.");
    // The English words carry the reason alone, without the box's advice about sending later. The
    // "1 s" in both languages is the timeout passed to Send.
    EXPECT_EQ(answer.English, "no answer within 1 s, or the connection broke");
}

TEST_P(HallClient, AClosedPortIsAFailureToReachTheHall) {
    // Lives until the end of the test, which keeps the port bound while the client tries it.
    const tg::testing::RefusingPort closed;
    // Port 0 means nothing could be bound; the test stops here, as the refusal it wants to see
    // could not be relied on.
    ASSERT_NE(closed.Port(), 0);
    const std::string address = closed.Address();
    const SubmitAnswer answer = GetParam().Send(AddressOf(address), Record, Journal, AnswerWait);
    ASSERT_EQ(answer.Outcome.Kind, Fault::Unreachable);
    EXPECT_EQ(SubmitAnswerText(answer), "Не удалось связаться с Залом славы (сервер " + address +
                                            " не найден или не принимает соединений). Файлы рекорда и журнала игры "
                                            "сохранены в папке игры: их можно отправить позже командой "
                                            "tikhograd-sim --submit.");
}

}  // namespace
}  // namespace tg::submit

namespace tg::submit {
namespace {

// https:// speaks TLS: a server that does not is never taken for the hall.
TEST_P(HallClient, HttpsToAServerWithoutTlsFails) {
    // This server would accept the game over plain HTTP, so a client that fell back from TLS would
    // come home with a first place instead of the expected fault.
    tg::testing::AnsweringServer server({201, R"({"id":1,"place":1,"address":"/game/1"})"});
    const SubmitAnswer answer =
        GetParam().Send(AddressOf("https://127.0.0.1:" + std::to_string(server.Port())), Record, Journal, AnswerWait);
    ASSERT_EQ(answer.Outcome.Kind, Fault::Unreachable);
    // Outcome.Text is only the reason, the part that the box puts in brackets.
    EXPECT_EQ(answer.Outcome.Text, "не удалось установить защищённое соединение");
}

}  // namespace
}  // namespace tg::submit

namespace tg::submit {
namespace {

// The game is told, in the box's words, when its client cannot be loaded.
TEST(HallModule, AModuleThatCannotBeLoadedIsAFailureToReachTheHall) {
    // Loading fails on this path before anything can be sent, so the address given below plays no
    // part in the result.
    const std::string missing = "/nonexistent/tikhograd/hall-client.so";
    const SubmitAnswer answer =
        SubmitThroughModule(missing, AddressOf("http://127.0.0.1:9"), Record, Journal, tg::testing::AnswerWait);
    ASSERT_EQ(answer.Outcome.Kind, Fault::Unreachable);
    // Only the start is compared: after the colon comes the loader's own message, which can differ
    // between systems. The path is part of the text, so the player can see which module was
    // wanted.
    EXPECT_TRUE(SubmitAnswerText(answer).starts_with("Не удалось связаться с Залом славы (не удалось загрузить модуль "
                                                     "связи «" + missing + "»: "))
        << SubmitAnswerText(answer);
    EXPECT_TRUE(answer.English.starts_with("could not load the hall client " + missing + ": ")) << answer.English;
}

TEST(HallModule, LiesWhereTheBuildPutsIt) {
    const std::filesystem::path module = TG_HALL_MODULE;
    // The module's place is worked out from the path of the game's program. lexically_normal()
    // removes "." and ".." steps from the build's path by text alone, so two spellings of one
    // place compare equal.
    EXPECT_EQ(HallModuleFor(TG_GAME_BINARY_DIR "/tikhograd"), module.lexically_normal());
}

}  // namespace
}  // namespace tg::submit
