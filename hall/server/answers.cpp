/*
 * Fills in an HttpResponse for each kind of answer: status, shared headers, then the body with its
 * content type. The senders narrow down to a few: SendReason goes through SendJson to
 * SendJsonText, and SendErrorPage goes to SendHtml. Those two and SendDownload call CommonHeaders,
 * so a new sender that bypasses them must call it too.
 */
#include "hall/server/answers.h"

#include "hall/pages/pages.h"

namespace tg::hall {
namespace {

// Pages carry no script; styles and pictures come only from the hall itself.
constexpr const char* PagePolicy =
    "default-src 'none'; style-src 'self'; img-src 'self' data:; form-action 'self'; "
    "frame-ancestors 'none'; base-uri 'none'";

void CommonHeaders(HttpResponse& res) {
    res.SetHeader("X-Content-Type-Options", "nosniff");
    res.SetHeader("Referrer-Policy", "no-referrer");
    res.SetHeader("Content-Security-Policy", PagePolicy);
}

// The double quote, backslash, percent sign, space, control characters and all bytes above ASCII
// are refused, so what passes can neither end the quoted name nor break the header line.
bool SafeInQuotes(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
           c == '.' || c == '+';
}

}  // namespace

void SendHtml(HttpResponse& res, int status, std::string html) {
    CommonHeaders(res);
    res.Status = status;
    res.SetContent(std::move(html), "text/html; charset=utf-8");
}

void SendJsonText(HttpResponse& res, int status, std::string json) {
    CommonHeaders(res);
    res.Status = status;
    res.SetContent(std::move(json), "application/json; charset=utf-8");
}

void SendJson(HttpResponse& res, int status, const nlohmann::json& body) {
    // Bytes that are not UTF-8 become replacement characters; the default handler of dump would
    // throw instead.
    SendJsonText(res, status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SendReason(HttpResponse& res, int status, std::string_view reason) {
    SendJson(res, status, nlohmann::json{{"reason", std::string(reason)}});
}

void SendErrorPage(HttpResponse& res, int status, std::string_view message) {
    SendHtml(res, status, ErrorPageHtml(status, message));
}

void SendFailure(const HttpRequest& req, HttpResponse& res, int status, std::string_view message) {
    // The API and the health check answer programs.
    if (req.Path.rfind("/api/", 0) == 0 || req.Path == "/healthz" || req.Path == "/healthz/live") {
        SendReason(res, status, message);
    } else {
        SendErrorPage(res, status, message);
    }
}

// Works on bytes, so one letter may give several marks: "é" is C3 A9 and becomes "__" in the plain
// name and "%C3%A9" in the encoded one.
std::string ContentDisposition(std::string_view fileName) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string plain, encoded;
    for (const char ch : fileName) {
        // Through unsigned char, since a negative char would give a wrong index into Hex after the
        // shift.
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

void SendDownload(HttpResponse& res, std::string bytes, std::string_view contentType, std::string_view fileName) {
    CommonHeaders(res);
    res.Status = 200;
    res.SetHeader("Content-Disposition", ContentDisposition(fileName));
    res.SetContent(std::move(bytes), contentType);
}

}  // namespace tg::hall
