// What the hall's server reads of a request before any route: the path the
// router matches and an If-None-Match header. The input is the path's length
// (one byte), the path, then the header's value. A path that matches a
// numbered route is that route's one address of its number; a header that is
// the answer's tag names it, and the answer's body is left as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hall/server/http_cache.h"
#include "hall/server/router.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg::hall;
    if (size < 1) return 0;
    const std::size_t pathSize = std::min<std::size_t>(data[0], size - 1);
    const std::string path(reinterpret_cast<const char*>(data) + 1, pathSize);
    const std::string header(reinterpret_cast<const char*>(data) + 1 + pathSize, size - 1 - pathSize);

    static const Router routes = [] {
        Router r;
        for (const char* pattern : {"/", "/game/{n}", "/game/{n}/record", "/api/top", "/healthz/live"}) {
            r.Get(pattern, [](const HttpRequest&, HttpResponse&) {});
        }
        return r;
    }();
    std::vector<std::int64_t> numbers;
    const Route* route = routes.Find("GET", path, numbers);
    if (!route && !numbers.empty()) std::abort();
    if (route && route->Segments.size() >= 2 && route->Segments[1] == "{n}") {
        if (numbers.size() != 1 || numbers[0] < 1) std::abort();
        std::string again = "/game/" + std::to_string(numbers[0]);
        if (route->Segments.size() == 3) again += "/record";
        if (again != path) std::abort();
    }

    HttpRequest req;
    req.Method = "GET";
    req.Headers.emplace_back("If-None-Match", header);
    HttpResponse res;
    res.SetContent("page", "text/html");
    AddValidators(req, res);
    const std::string etag = res.Header("ETag");
    if (etag.size() < 3 || etag.front() != '"' || etag.back() != '"') std::abort();
    if ((res.Status == 304) != NoneMatchNames(header, etag)) std::abort();
    // A 304 keeps the page's body for its length; the server sends none.
    if (res.Body != "page") std::abort();
    if (!NoneMatchNames(header + ", " + etag, etag)) std::abort();
    return 0;
}
