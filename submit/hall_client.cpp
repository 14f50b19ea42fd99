/*
 * Posts a game's two files to a hall in one multipart request and turns whatever comes of it into
 * a SubmitAnswer. SubmitGame sets up the client and sends once, without a retry; if no response
 * came, TransportFailure words the error, otherwise Interpret judges the response. Interpret
 * accepts a success or a duplicate only from a JSON object with the fields that status needs, and
 * leaves what it cannot use to KnownStatus or NotTheHall. Failures to reach the hall carry a
 * Russian sentence in the outcome and an English one beside it.
 */
#include "submit/hall_client.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "protocol/hall_protocol.h"

namespace tg::submit {
namespace {

namespace protocol = hall_protocol;

// A reason is one sentence for a box; a longer text is not the hall's.
constexpr std::size_t MaxReasonBytes = 600;
constexpr std::size_t MaxAddressBytes = 500;

std::string Seconds(std::chrono::seconds timeout) { return std::to_string(timeout.count()); }

// Status is not set here, even when a response did arrive; NotTheHall puts the HTTP number into
// the sentences instead.
SubmitAnswer Unreachable(std::string why, std::string english) {
    SubmitAnswer answer;
    answer.Outcome = Failure(Fault::Unreachable, std::move(why));
    answer.English = std::move(english);
    return answer;
}

// The hall said no: for good, or (`later`) only while it is busy or full.
SubmitAnswer Refused(int status, std::string reason, bool later) {
    SubmitAnswer answer;
    answer.Outcome = Failure(later ? Fault::Busy : Fault::Refused, std::move(reason));
    answer.Status = status;
    return answer;
}

// Where the system keeps its certificate authorities: what the environment
// names, else the first bundle of the usual distributions that is there,
// else OpenSSL's own defaults.
void UseSystemAuthorities(httplib::Client& client) {
    const char* file = std::getenv("SSL_CERT_FILE");
    const char* dir = std::getenv("SSL_CERT_DIR");
    // One variable that is set and not empty is enough to keep the search below from running; the
    // other is then passed as it is, or as "" when unset. An empty variable counts as unset.
    if ((file != nullptr && *file != '\0') || (dir != nullptr && *dir != '\0')) {
        client.set_ca_cert_path(file != nullptr ? file : "", dir != nullptr ? dir : "");
        return;
    }
    static constexpr std::array<const char*, 5> Bundles = {
        "/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt", "/etc/ssl/ca-bundle.pem",
        "/etc/pki/tls/cacert.pem", "/etc/ssl/cert.pem"};
    // With an error code the file tests do not throw: a path that cannot be examined counts as not
    // there, and the search goes on.
    std::error_code ec;
    for (const char* bundle : Bundles)
        if (std::filesystem::is_regular_file(bundle, ec)) {
            client.set_ca_cert_path(bundle, std::filesystem::is_directory("/etc/ssl/certs", ec) ? "/etc/ssl/certs" : "");
            return;
        }
}

SubmitAnswer TransportFailure(httplib::Error error, const HallAddress& hall, std::chrono::seconds timeout) {
    const std::string where = hall.Text();
    using E = httplib::Error;
    switch (error) {
        case E::Connection:
            return Unreachable("сервер " + where + " не найден или не принимает соединений",
                           "could not connect to " + where);
        case E::ConnectionTimeout:
            return Unreachable("сервер " + where + " не ответил на соединение за " + Seconds(timeout) + " с",
                           "no connection to " + where + " within " + Seconds(timeout) + " s");
        case E::Read:
            // The library reports a read that timed out and a connection lost while reading as the
            // same error, so the sentence names both.
            return Unreachable("ответ не пришёл за " + Seconds(timeout) + " с или соединение оборвалось",
                           "no answer within " + Seconds(timeout) + " s, or the connection broke");
        case E::Write:
            return Unreachable("соединение оборвалось, пока отправлялись файлы", "the connection broke while sending");
        case E::SSLConnection:
            return Unreachable("не удалось установить защищённое соединение", "the TLS handshake failed");
        case E::SSLLoadingCerts:
            return Unreachable("не найдены сертификаты удостоверяющих центров системы",
                           "the system's certificate authorities could not be loaded");
        case E::SSLServerVerification:
            return Unreachable("сертификат сервера не прошёл проверку", "the server's certificate did not verify");
        default:
            return Unreachable("ошибка соединения: " + httplib::to_string(error), "connection error: " + httplib::to_string(error));
    }
}

// Control characters (a line break too) would break the box's one sentence.
std::string OneLine(const std::string& text, std::size_t maxBytes) {
    // Control bytes are replaced one for one, so the length stays the same, and bytes from 0x80 up
    // pass untouched, which keeps UTF-8 letters whole.
    std::string out;
    for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    if (out.size() <= maxBytes) return out;
    // out[cut] is the first byte to be dropped; if it is a continuation byte (10xxxxxx), the cut
    // would split a character and moves back. With a limit of 600 and a two-byte letter at 599 and
    // 600, cut goes to 599 and the whole letter is dropped. The "…" comes on top, so the result
    // can exceed maxBytes by its three bytes.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return out.substr(0, cut) + "…";
}

// An address the hall named: printable ASCII of a sane length, nothing else.
std::optional<std::string> NamedAddress(const nlohmann::json& object, const HallAddress& hall) {
    // Interpret calls this only after is_object() held. A missing key, a value that is not a
    // string and an unusable text all give nullopt, which the caller takes as an answer that is
    // not the hall's.
    const auto found = object.find(protocol::AddressKey);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    const auto& text = found->get_ref<const std::string&>();
    if (text.empty() || text.size() > MaxAddressBytes) return std::nullopt;
    for (const char c : text)
        if (c <= ' ' || c == 0x7F) return std::nullopt;
    return hall.PageAddress(text);
}

// A missing, empty or non-string reason gives nullopt, so that Interpret can fall back on the
// status alone instead of showing an empty box.
std::optional<std::string> ReasonOf(const nlohmann::json& object) {
    const auto found = object.find(protocol::ReasonKey);
    if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        return std::nullopt;
    return OneLine(found->get_ref<const std::string&>(), MaxReasonBytes);
}

SubmitAnswer NotTheHall(int status, const httplib::Response& response, const HallAddress& hall) {
    const std::string type = response.get_header_value("Content-Type");
    const std::string what = "HTTP " + std::to_string(status) + (type.empty() ? "" : ", " + OneLine(type, 80));
    // Redirects arrive here because SubmitGame turns following them off. The target is shown so
    // that the player can correct the address; like the content type it is the server's own text,
    // so it goes through OneLine first.
    if (status >= 300 && status < 400) {
        const std::string to = OneLine(response.get_header_value("Location"), 200);
        return Unreachable("сервер отсылает на другой адрес, " + what + (to.empty() ? "" : ": " + to) +
                           "; проверьте адрес Зала славы",
                       "the server redirects elsewhere (" + what + (to.empty() ? "" : ": " + to) + ")");
    }
    // A 404 that came with a JSON reason does not get this far: Interpret has already made it a
    // refusal.
    if (status == 404)
        return Unreachable("по адресу " + hall.Text() + " нет Зала славы (HTTP 404), проверьте адрес",
                       "there is no hall at " + hall.Text() + " (HTTP 404)");
    return Unreachable("сервер ответил не как Зал славы: " + what,
                   "the server's answer is not a hall's (" + what + ")");
}

// An answer without the hall's words that still says what happened.
std::optional<SubmitAnswer> KnownStatus(int status) {
    // These two statuses have a standard meaning, so they count even without a usable body. 413 is
    // final for these files, while 429 passes `later` and becomes Fault::Busy.
    if (status == 413) return Refused(status, "файлы слишком велики для Зала славы", false);
    if (status == 429) return Refused(status, "слишком много отправок подряд, попробуйте позже", true);
    return std::nullopt;
}

SubmitAnswer Interpret(const httplib::Response& response, const HallAddress& hall) {
    const int status = response.status;
    // The last argument turns exceptions off: a body that is not JSON yields a discarded value,
    // for which is_object() is false, so an HTML page and a JSON array take the same way out.
    nlohmann::json object = nlohmann::json::parse(response.body, nullptr, false);
    if (!object.is_object()) {
        if (auto known = KnownStatus(status)) return *known;
        return NotTheHall(status, response, hall);
    }
    if (status == 201) {
        const auto place = object.find(protocol::PlaceKey);
        const auto address = NamedAddress(object, hall);
        // The order of the tests matters: get<std::int64_t>() throws on a value that is not a
        // number, so the type is checked first. A 201 without a place of at least 1 and a usable
        // address is not taken as a success.
        if (place != object.end() && place->is_number_integer() && place->get<std::int64_t>() >= 1 && address) {
            SubmitAnswer accepted;
            accepted.Place = place->get<std::int64_t>();
            accepted.Address = *address;
            return accepted;
        }
        return NotTheHall(status, response, hall);
    }
    if (status == 409) {
        // A duplicate needs only the address of the game already there; no place is read from the
        // answer.
        if (const auto address = NamedAddress(object, hall)) {
            SubmitAnswer known;
            known.Duplicate = true;
            known.Address = *address;
            return known;
        }
        return NotTheHall(status, response, hall);
    }
    if (status >= 400 && status < 600) {
        // Only these two statuses say that a later attempt may work. A 500 with a reason is a
        // refusal for good; a 500 without one falls through to NotTheHall and counts as
        // unreachable.
        const bool later = status == 429 || status == 503;
        if (auto reason = ReasonOf(object)) return Refused(status, std::move(*reason), later);
        if (auto known = KnownStatus(status)) return *known;
    }
    return NotTheHall(status, response, hall);
}

}  // namespace

SubmitAnswer SubmitGame(const HallAddress& hall, std::string_view recordFile, std::string_view journal,
                        std::chrono::seconds timeout) {
    // The client is given only scheme, host and port; the hall's path prefix joins the request
    // path in Post below.
    httplib::Client client(hall.Origin());
    if (!client.is_valid()) return Unreachable("адрес " + hall.Text() + " не годится", "unusable address " + hall.Text());
    if (hall.Secure) {
        // The connection is made inside Post, so the authorities and the check have to be set
        // before it.
        UseSystemAuthorities(client);
        client.enable_server_certificate_verification(true);
    }
    // The limit holds for each stage by itself, so the whole call can take longer than `timeout`.
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_follow_location(false);  // the files go to the address the player chose, or nowhere
    client.set_keep_alive(false);
    // Built in place: a list initialiser would copy the journal's bytes once more.
    httplib::MultipartFormDataItems items;
    items.reserve(2);
    items.push_back({std::string(protocol::RecordField), std::string(recordFile), "record.txt", "text/plain"});
    items.push_back({std::string(protocol::JournalField), std::string(journal), "journal.tgj", "application/gzip"});
    const httplib::Headers headers = {{"Accept", "application/json"}};
    const httplib::Result result = client.Post(hall.PathPrefix + std::string(protocol::SubmissionsPath), headers, items);
    // The result is false only when there is no response at all; an error status such as 500 is
    // still a response and goes to Interpret.
    if (!result) return TransportFailure(result.error(), hall, timeout);
    return Interpret(*result, hall);
}

}  // namespace tg::submit
