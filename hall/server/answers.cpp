#include "hall/server/answers.h"

#include "hall/pages/pages.h"

namespace tg::hall {
namespace {

// Pages carry no script; styles and pictures come only from the hall itself.
constexpr const char* PagePolicy =
    "default-src 'none'; style-src 'self'; img-src 'self' data:; form-action 'self'; "
    "frame-ancestors 'none'; base-uri 'none'";

void CommonHeaders(httplib::Response& res) {
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Content-Security-Policy", PagePolicy);
}

bool SafeInQuotes(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
           c == '.' || c == '+';
}

}  // namespace

void SendHtml(httplib::Response& res, int status, std::string html) {
    CommonHeaders(res);
    res.status = status;
    res.set_content(std::move(html), "text/html; charset=utf-8");
}

void SendJsonText(httplib::Response& res, int status, std::string json) {
    CommonHeaders(res);
    res.status = status;
    res.set_content(std::move(json), "application/json; charset=utf-8");
}

void SendJson(httplib::Response& res, int status, const nlohmann::json& body) {
    SendJsonText(res, status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SendReason(httplib::Response& res, int status, std::string_view reason) {
    SendJson(res, status, nlohmann::json{{"reason", std::string(reason)}});
}

void SendErrorPage(httplib::Response& res, int status, std::string_view message) {
    SendHtml(res, status, ErrorPageHtml(status, message));
}

void SendFailure(const httplib::Request& req, httplib::Response& res, int status, std::string_view message) {
    // The API and the health check answer programs.
    if (req.path.rfind("/api/", 0) == 0 || req.path == "/healthz") {
        SendReason(res, status, message);
    } else {
        SendErrorPage(res, status, message);
    }
}

std::string ContentDisposition(std::string_view fileName) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string plain, encoded;
    for (const char ch : fileName) {
        const auto c = static_cast<unsigned char>(ch);
        plain += SafeInQuotes(c) ? ch : '_';
        if (SafeInQuotes(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += Hex[c >> 4];
            encoded += Hex[c & 15];
        }
    }
    return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + encoded;
}

void SendDownload(httplib::Response& res, std::string bytes, std::string_view contentType, std::string_view fileName) {
    CommonHeaders(res);
    res.status = 200;
    res.set_header("Content-Disposition", ContentDisposition(fileName));
    res.set_content(std::move(bytes), std::string(contentType));
}

}  // namespace tg::hall
