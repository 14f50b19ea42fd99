/*
 * Tags a finished 200 answer with a digest of its body, then compares that tag with the ones the
 * client sent. The body must be complete before AddValidators runs, since later changes would
 * leave the ETag naming other bytes.
 */
#include "hall/server/http_cache.h"

#include "storage/state_digest.h"

namespace tg::hall {
namespace {

std::string_view Trimmed(std::string_view s) {
    // A blank item has to leave here: substr at npos would throw.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string_view WithoutWeakMark(std::string_view tag) { return tag.substr(0, 2) == "W/" ? tag.substr(2) : tag; }

}  // namespace

bool NoneMatchNames(std::string_view ifNoneMatch, std::string_view etag) {
    if (Trimmed(ifNoneMatch) == "*") return true;
    const std::string_view wanted = WithoutWeakMark(etag);
    std::size_t at = 0;
    // With `"a", W/"b"` against `"b"`, the comma at 3 ends the first item; the second, from 4,
    // loses its blank and mark and matches. The <= admits an empty last item.
    while (at <= ifNoneMatch.size()) {
        const std::size_t comma = ifNoneMatch.find(',', at);
        const std::size_t end = comma == std::string_view::npos ? ifNoneMatch.size() : comma;
        if (WithoutWeakMark(Trimmed(ifNoneMatch.substr(at, end - at))) == wanted) return true;
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    return false;
}

void AddValidators(const HttpRequest& req, HttpResponse& res) {
    if (res.Status != 200 || (req.Method != "GET" && req.Method != "HEAD")) return;
    // The quotes belong to the tag, so list items are compared with theirs on.
    const std::string etag = "\"" + ShortDigest(res.Body) + "\"";
    res.SetHeader("ETag", etag);
    if (res.Header("Cache-Control").empty()) res.SetHeader("Cache-Control", "no-cache");
    if (req.HasHeader("If-None-Match") && NoneMatchNames(req.Header("If-None-Match"), etag)) {
        // The body stays, for its length: a 304's Content-Length, when sent,
        // must be the page's own, and the server sends no body with a 304.
        res.Status = 304;
    }
}

}  // namespace tg::hall
