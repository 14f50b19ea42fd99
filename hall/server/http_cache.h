// What lets a browser keep an answer and ask again cheaply: a strong ETag
// from the body's digest, a Cache-Control, and 304 for an If-None-Match
// that names the answer it would get.
#pragma once

#include "hall/server/http_exchange.h"

namespace tg::hall {

// For a GET or HEAD answered 200: sets the ETag, and Cache-Control to
// "no-cache" when the route set none; turns the answer into a 304 when the
// request's If-None-Match matches (its body kept for the Content-Length:
// the server sends none with a 304).
void AddValidators(const HttpRequest& req, HttpResponse& res);

// Whether an If-None-Match value names `etag` (a list, "*", weak or strong:
// it compares weakly, as the header asks).
bool NoneMatchNames(std::string_view ifNoneMatch, std::string_view etag);

}  // namespace tg::hall
