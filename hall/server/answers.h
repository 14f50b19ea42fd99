// How every answer of the hall is sent: the content type, the headers that
// keep a page from running anything it did not come with, and the JSON of
// the API.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "hall/server/http_exchange.h"

namespace tg::hall {

void SendHtml(HttpResponse& res, int status, std::string html);
void SendJson(HttpResponse& res, int status, const nlohmann::json& body);
// An API refusal: {"reason": "..."}.
void SendReason(HttpResponse& res, int status, std::string_view reason);
// A page for an error, in the hall's look.
void SendErrorPage(HttpResponse& res, int status, std::string_view message);
// A JSON text made elsewhere (the API's lists).
void SendJsonText(HttpResponse& res, int status, std::string json);
// A failure as the address asks for it: a reason for the API (/api/...) and
// /healthz, an error page for the rest.
void SendFailure(const HttpRequest& req, HttpResponse& res, int status, std::string_view message);
// A file to save, under the name the game gave it.
void SendDownload(HttpResponse& res, std::string bytes, std::string_view contentType, std::string_view fileName);

// "attachment; filename=...; filename*=UTF-8''..." for any UTF-8 name: the
// plain name keeps only safe ASCII, the other is percent-encoded.
std::string ContentDisposition(std::string_view fileName);

}  // namespace tg::hall
