// Which route answers a request: a method and a path pattern whose "{n}"
// segments take a whole number from 1 written the one way (no sign, no
// leading zero), so that every entry has one address.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hall/server/http_exchange.h"

namespace tg::hall {

using RouteHandler = std::function<void(const HttpRequest&, HttpResponse&)>;

struct Route {
    std::string Method;  // GET routes answer HEAD too
    std::vector<std::string> Segments;
    RouteHandler Handler;
    // Answered on the socket's own thread: it neither waits nor touches the store.
    bool Inline = false;
};

class Router {
public:
    void Get(std::string_view pattern, RouteHandler handler, bool answeredInline = false);
    void Post(std::string_view pattern, RouteHandler handler);

    // The route for `method` and `path`, with the numbers of its "{n}"
    // segments in `numbers`; nullptr when none matches.
    const Route* Find(std::string_view method, std::string_view path, std::vector<std::int64_t>& numbers) const;

private:
    void Add(std::string method, std::string_view pattern, RouteHandler handler, bool answeredInline);
    std::vector<Route> routes_;
};

}  // namespace tg::hall
