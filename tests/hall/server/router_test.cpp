#include <gtest/gtest.h>

#include "hall/server/http_cache.h"
#include "hall/server/router.h"

namespace tg::hall {
namespace {

TEST(HallRouter, ANumberedAddressHasOneSpelling) {
    Router router;
    router.Get("/", [](const HttpRequest&, HttpResponse&) {});
    router.Get("/game/{n}", [](const HttpRequest&, HttpResponse&) {});
    router.Get("/game/{n}/record", [](const HttpRequest&, HttpResponse&) {});
    router.Post("/api/submissions", [](const HttpRequest&, HttpResponse&) {});
    struct Case {
        const char* Method;
        const char* Path;
        bool Found;
        std::int64_t Number;  // 0: none
    };
    const Case cases[] = {
        {"GET", "/", true, 0},
        {"GET", "/game/1", true, 1},
        {"HEAD", "/game/42", true, 42},
        {"GET", "/game/42/record", true, 42},
        {"GET", "/game/999999999999999999", true, 999999999999999999},
        {"GET", "/game/01", false, 0},
        {"GET", "/game/0", false, 0},
        {"GET", "/game/-1", false, 0},
        {"GET", "/game/+1", false, 0},
        {"GET", "/game/1234567890123456789", false, 0},
        {"GET", "/game/1/", false, 0},
        {"GET", "/game/", false, 0},
        {"GET", "game/1", false, 0},
        {"GET", "http://hall/game/1", false, 0},
        {"GET", "", false, 0},
        {"POST", "/game/1", false, 0},
        {"GET", "/api/submissions", false, 0},
        {"POST", "/api/submissions", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Method) + " " + c.Path);
        std::vector<std::int64_t> numbers{7};
        const Route* route = router.Find(c.Method, c.Path, numbers);
        EXPECT_EQ(route != nullptr, c.Found);
        EXPECT_EQ(numbers, c.Number ? std::vector<std::int64_t>{c.Number} : std::vector<std::int64_t>{});
    }
}

TEST(HallCache, IfNoneMatchComparesTagsWeakly) {
    struct Case {
        const char* Header;
        bool Names;
    };
    const Case cases[] = {
        {"\"abc\"", true},          {"W/\"abc\"", true},   {"\"x\", \"abc\"", true}, {" \"x\" ,\"abc\" ", true},
        {"*", true},                {"\"abcd\"", false},   {"abc", false},           {"", false},
        {"\"x\", W/\"y\"", false},  {",,,", false},
    };
    for (const Case& c : cases) EXPECT_EQ(NoneMatchNames(c.Header, "\"abc\""), c.Names) << c.Header;
}

}  // namespace
}  // namespace tg::hall
