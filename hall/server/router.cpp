/*
 * Finds the first added route that fits a method and path. Patterns and request paths go through
 * the same Split, so they are compared segment by segment, and the numbers are gathered on the
 * way. The returned pointer leads into routes_, so adding a route later may invalidate it.
 */
#include "hall/server/router.h"

#include <optional>

namespace tg::hall {
namespace {

constexpr std::string_view NumberSegment = "{n}";
// The largest 18-digit number is below the std::int64_t limit of about 9.2e18, so
// CanonicalNumber's sum cannot overflow.
constexpr std::size_t MaxNumberDigits = 18;

// Empty segments are kept: "/game/7" gives "game" and "7", "/game/7/" a third, empty one, so a
// trailing slash makes a different path.
std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t at = 1;  // after the leading '/'
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        segments.emplace_back(path.substr(at, end - at));
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return segments;
}

// The first-digit test turns away "0" as well as "07".
std::optional<std::int64_t> CanonicalNumber(std::string_view text) {
    if (text.empty() || text.size() > MaxNumberDigits || text[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

void Router::Get(std::string_view pattern, RouteHandler handler, bool answeredInline) {
    Add("GET", pattern, std::move(handler), answeredInline);
}

void Router::Post(std::string_view pattern, RouteHandler handler) { Add("POST", pattern, std::move(handler), false); }

void Router::Add(std::string method, std::string_view pattern, RouteHandler handler, bool answeredInline) {
    routes_.push_back(Route{std::move(method), Split(pattern), std::move(handler), answeredInline});
}

const Route* Router::Find(std::string_view method, std::string_view path, std::vector<std::int64_t>& numbers) const {
    numbers.clear();
    // Only a path from the root is an address of the hall's (not "*", nor a
    // whole URL).
    if (path.empty() || path[0] != '/') return nullptr;
    const std::vector<std::string> segments = Split(path);
    const std::string_view asked = method == "HEAD" ? std::string_view("GET") : method;
    for (const Route& route : routes_) {
        if (route.Method != asked || route.Segments.size() != segments.size()) continue;
        // An earlier route may have matched a number before failing on a later segment.
        numbers.clear();
        bool matches = true;
        for (std::size_t i = 0; i < segments.size() && matches; ++i) {
            if (route.Segments[i] == NumberSegment) {
                const auto number = CanonicalNumber(segments[i]);
                if (number) numbers.push_back(*number);
                matches = number.has_value();
            } else {
                matches = route.Segments[i] == segments[i];
            }
        }
        // Routes are tried in the order added, so the earlier of two that fit wins.
        if (matches) return &route;
    }
    numbers.clear();
    return nullptr;
}

}  // namespace tg::hall
