#include "submit/hall_client.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "storage/hall_protocol.h"

namespace tg::submit {
namespace {

namespace protocol = hall_protocol;

// A reason is one sentence for a box; a longer text is not the hall's.
constexpr std::size_t MaxReasonBytes = 600;
constexpr std::size_t MaxAddressBytes = 500;

std::string Seconds(std::chrono::seconds timeout) { return std::to_string(timeout.count()); }

Unreachable Failure(std::string why, std::string english) { return {std::move(why), std::move(english)}; }

// Where the system keeps its certificate authorities: what the environment
// names, else the first bundle of the usual distributions that is there,
// else OpenSSL's own defaults.
void UseSystemAuthorities(httplib::Client& client) {
    const char* file = std::getenv("SSL_CERT_FILE");
    const char* dir = std::getenv("SSL_CERT_DIR");
    if ((file != nullptr && *file != '\0') || (dir != nullptr && *dir != '\0')) {
        client.set_ca_cert_path(file != nullptr ? file : "", dir != nullptr ? dir : "");
        return;
    }
    static constexpr std::array<const char*, 5> Bundles = {
        "/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt", "/etc/ssl/ca-bundle.pem",
        "/etc/pki/tls/cacert.pem", "/etc/ssl/cert.pem"};
    std::error_code ec;
    for (const char* bundle : Bundles)
        if (std::filesystem::is_regular_file(bundle, ec)) {
            client.set_ca_cert_path(bundle, std::filesystem::is_directory("/etc/ssl/certs", ec) ? "/etc/ssl/certs" : "");
            return;
        }
}

Unreachable TransportFailure(httplib::Error error, const HallAddress& hall, std::chrono::seconds timeout) {
    const std::string where = hall.Text();
    using E = httplib::Error;
    switch (error) {
        case E::Connection:
            return Failure("сервер " + where + " не найден или не принимает соединений",
                           "could not connect to " + where);
        case E::ConnectionTimeout:
            return Failure("сервер " + where + " не ответил на соединение за " + Seconds(timeout) + " с",
                           "no connection to " + where + " within " + Seconds(timeout) + " s");
        case E::Read:
            return Failure("ответ не пришёл за " + Seconds(timeout) + " с или соединение оборвалось",
                           "no answer within " + Seconds(timeout) + " s, or the connection broke");
        case E::Write:
            return Failure("соединение оборвалось, пока отправлялись файлы", "the connection broke while sending");
        case E::SSLConnection:
            return Failure("не удалось установить защищённое соединение", "the TLS handshake failed");
        case E::SSLLoadingCerts:
            return Failure("не найдены сертификаты удостоверяющих центров системы",
                           "the system's certificate authorities could not be loaded");
        case E::SSLServerVerification:
            return Failure("сертификат сервера не прошёл проверку", "the server's certificate did not verify");
        default:
            return Failure("ошибка соединения: " + httplib::to_string(error), "connection error: " + httplib::to_string(error));
    }
}

// Control characters (a line break too) would break the box's one sentence.
std::string OneLine(const std::string& text, std::size_t maxBytes) {
    std::string out;
    for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    if (out.size() <= maxBytes) return out;
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return out.substr(0, cut) + "…";
}

// An address the hall named: printable ASCII of a sane length, nothing else.
std::optional<std::string> NamedAddress(const nlohmann::json& object, const HallAddress& hall) {
    const auto found = object.find(protocol::AddressKey);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    const auto& text = found->get_ref<const std::string&>();
    if (text.empty() || text.size() > MaxAddressBytes) return std::nullopt;
    for (const char c : text)
        if (c <= ' ' || c == 0x7F) return std::nullopt;
    return hall.PageAddress(text);
}

std::optional<std::string> ReasonOf(const nlohmann::json& object) {
    const auto found = object.find(protocol::ReasonKey);
    if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        return std::nullopt;
    return OneLine(found->get_ref<const std::string&>(), MaxReasonBytes);
}

Unreachable NotTheHall(int status, const httplib::Response& response, const HallAddress& hall) {
    const std::string type = response.get_header_value("Content-Type");
    const std::string what = "HTTP " + std::to_string(status) + (type.empty() ? "" : ", " + OneLine(type, 80));
    if (status >= 300 && status < 400) {
        const std::string to = OneLine(response.get_header_value("Location"), 200);
        return Failure("сервер отсылает на другой адрес, " + what + (to.empty() ? "" : ": " + to) +
                           "; проверьте адрес Зала славы",
                       "the server redirects elsewhere (" + what + (to.empty() ? "" : ": " + to) + ")");
    }
    if (status == 404)
        return Failure("по адресу " + hall.Text() + " нет Зала славы (HTTP 404), проверьте адрес",
                       "there is no hall at " + hall.Text() + " (HTTP 404)");
    return Failure("сервер ответил не как Зал славы: " + what,
                   "the server's answer is not a hall's (" + what + ")");
}

// An answer without the hall's words that still says what happened.
std::optional<Refused> KnownStatus(int status) {
    if (status == 413) return Refused{status, "файлы слишком велики для Зала славы", false};
    if (status == 429) return Refused{status, "слишком много отправок подряд, попробуйте позже", true};
    return std::nullopt;
}

SubmitAnswer Interpret(const httplib::Response& response, const HallAddress& hall) {
    const int status = response.status;
    nlohmann::json object = nlohmann::json::parse(response.body, nullptr, false);
    if (!object.is_object()) {
        if (auto known = KnownStatus(status)) return *known;
        return NotTheHall(status, response, hall);
    }
    if (status == 201) {
        const auto place = object.find(protocol::PlaceKey);
        const auto address = NamedAddress(object, hall);
        if (place != object.end() && place->is_number_integer() && place->get<std::int64_t>() >= 1 && address)
            return Accepted{place->get<std::int64_t>(), *address};
        return NotTheHall(status, response, hall);
    }
    if (status == 409) {
        if (const auto address = NamedAddress(object, hall)) return Duplicate{*address};
        return NotTheHall(status, response, hall);
    }
    if (status >= 400 && status < 600) {
        const bool later = status == 429 || status == 503;
        if (const auto reason = ReasonOf(object)) return Refused{status, *reason, later};
        if (auto known = KnownStatus(status)) return *known;
    }
    return NotTheHall(status, response, hall);
}

}  // namespace

SubmitAnswer SubmitGame(const HallAddress& hall, std::string_view recordFile, std::string_view journal,
                        std::chrono::seconds timeout) {
    httplib::Client client(hall.Origin());
    if (!client.is_valid()) return Failure("адрес " + hall.Text() + " не годится", "unusable address " + hall.Text());
    if (hall.Secure) {
        UseSystemAuthorities(client);
        client.enable_server_certificate_verification(true);
    }
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_follow_location(false);  // the files go to the address the player chose, or nowhere
    client.set_keep_alive(false);
    const httplib::MultipartFormDataItems items = {
        {std::string(protocol::RecordField), std::string(recordFile), "record.txt", "text/plain"},
        {std::string(protocol::JournalField), std::string(journal), "journal.tgj", "application/gzip"},
    };
    const httplib::Headers headers = {{"Accept", "application/json"}};
    const httplib::Result result = client.Post(hall.PathPrefix + std::string(protocol::SubmissionsPath), headers, items);
    if (!result) return TransportFailure(result.error(), hall, timeout);
    return Interpret(*result, hall);
}

std::string SubmitAnswerText(const SubmitAnswer& answer) {
    static const std::string Later =
        " Файлы рекорда и журнала игры сохранены в папке игры: их можно отправить позже командой tikhograd-sim --submit.";
    if (const auto* a = std::get_if<Accepted>(&answer))
        return "Рекорд принят в Зал славы: " + std::to_string(a->Place) + "-е место. Страница партии: " + a->Address;
    if (const auto* d = std::get_if<Duplicate>(&answer)) return "Эта партия уже есть в Зале славы: " + d->Address;
    if (const auto* r = std::get_if<Refused>(&answer)) {
        // The hall's reason is a sentence; one given without its full stop gets it.
        const bool ended = r->Reason.ends_with('.') || r->Reason.ends_with('!') || r->Reason.ends_with('?') ||
                           r->Reason.ends_with("…");
        return "Зал славы отклонил рекорд: " + r->Reason + (ended ? "" : ".") + (r->Later ? Later : "");
    }
    const auto& u = std::get<Unreachable>(answer);
    return "Не удалось связаться с Залом славы (" + u.Why + ")." + Later;
}

}  // namespace tg::submit
