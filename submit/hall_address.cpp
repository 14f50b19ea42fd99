/*
 * Turns typed text into a checked HallAddress, or into an English or Russian sentence saying why
 * it is none, and puts addresses back together as text. ParseAddress first refuses empty, overlong
 * and unprintable text, then picks the scheme; ParseAfterScheme cuts the rest into host, port and
 * path and has each one checked. One AddressProblem is passed by reference down this chain, the
 * first check that fails fills it, and ParseHallAddress chooses the words only at the end.
 */
#include "submit/hall_address.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "sim/string_concat_warning.h"

namespace tg::submit {
namespace {

// What is wrong with an address, which chooses the words that say it.
enum class AddressFault {
    Empty,
    TooLong,
    Characters,       // a blank, a control character or a non-ASCII one
    Scheme,           // neither http:// nor https://
    Credentials,      // user:password@ has no place in it
    Host,
    Port,
    QueryOrFragment,  // "?…" or "#…"
    Path,
};

struct AddressProblem {
    AddressFault Fault = AddressFault::Empty;
    std::string Detail;  // the part at fault, when there is one
};

// Longer than any address a browser keeps; a pasted text is not an address.
constexpr std::size_t MaxAddressLength = 2000;

// The result is always false, so a check can record its fault and give up in one expression, as in
// `ok || Fail(...)`.
bool Fail(AddressProblem& problem, AddressFault fault, std::string detail = {}) {
    problem = {fault, std::move(detail)};
    return false;
}

// The <cctype> functions are undefined for negative values other than EOF, and a plain char can be
// negative, hence the cast here and below.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A name of labels (letters, digits, hyphens inside) joined by dots, or an
// IPv6 address in brackets.
bool CheckHost(std::string_view host, AddressProblem& problem) {
    if (host.empty()) return Fail(problem, AddressFault::Host);
    if (host.front() == '[') {
        // The size test refuses "[]"; between the brackets only the set of characters is looked
        // at.
        const bool ok = host.size() > 2 && host.back() == ']' &&
                        std::all_of(host.begin() + 1, host.end() - 1, [](char c) { return IsHex(c) || c == ':' || c == '.'; });
        return ok || Fail(problem, AddressFault::Host, std::string(host));
    }
    if (host.size() > 253) return Fail(problem, AddressFault::Host, std::string(host));
    std::size_t start = 0;
    // The loop runs while start equals the size too, so that "a." gets a second, empty label and
    // is refused. After the last label of "a.b" start is 4, past the size of 3, and the loop ends.
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        const bool ok = !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
                        std::all_of(label.begin(), label.end(), [](char c) { return IsAlnum(c) || c == '-'; });
        if (!ok) return Fail(problem, AddressFault::Host, std::string(host));
        start = dot + 1;
    }
    return true;
}

// No digits and no colon: the scheme's own port.
bool ParsePort(std::string_view digits, bool colon, bool secure, int& port, AddressProblem& problem) {
    if (!colon) {
        port = secure ? 443 : 80;
        return true;
    }
    // At most five digits reach std::stoi, so it can neither throw nor overflow; 99999 gets
    // through here and falls to the range test below. Leading zeros pass: "00080" is port 80.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Fail(problem, AddressFault::Port, std::string(digits));
    port = std::stoi(std::string(digits));
    return (port >= 1 && port <= 65535) || Fail(problem, AddressFault::Port, std::string(digits));
}

// Segments of the characters a path may hold as written; no "." or "..",
// no empty segment inside, a "%" only before two hex digits.
bool CheckPath(std::string_view path, AddressProblem& problem) {
    static constexpr std::string_view Allowed = "-._~!$&'()*+,;=:@%";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // Both hex digits must lie inside the path: in "/a%2" the "%" is at index 2 and i + 2
        // equals the size of 4, so it is refused before anything past the end is read.
        if (c == '%' && !(i + 2 < path.size() && IsHex(path[i + 1]) && IsHex(path[i + 2])))
            return Fail(problem, AddressFault::Path, std::string(path));
        if (c != '/' && !IsAlnum(c) && Allowed.find(c) == std::string_view::npos)
            return Fail(problem, AddressFault::Path, std::string(path));
    }
    // Starts at 1 because the caller passes a path that begins with "/" and has lost its trailing
    // slashes. In "/a//b" the second segment starts at 3, where the next slash also stands, so it
    // is empty and the path is refused.
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return Fail(problem, AddressFault::Path, std::string(path));
        start = slash + 1;
    }
    return true;
}

// Splits "host[:port]" (the host may be "[v6]"); `colon`: a port was written.
bool SplitAuthority(std::string_view authority, std::string_view& host, std::string_view& port, bool& colon) {
    // In a bracketed host the search for the port's colon starts at the "]", so the colons of an
    // IPv6 address are not taken for it. "[v6]:8080" has its "]" at 3 and the colon at 4. Without
    // brackets the first colon counts, and a second one ends up in the port, where ParsePort
    // refuses it.
    const std::size_t close = authority.starts_with('[') ? authority.find(']') : 0;
    if (close == std::string_view::npos) return false;
    const std::size_t at = authority.find(':', close);
    colon = at != std::string_view::npos;
    host = authority.substr(0, at);
    port = colon ? authority.substr(at + 1) : std::string_view{};
    return true;
}

// Names the first character that is not printable ASCII; an empty result means there is none. The
// buffer is large enough because the codes printed stay below 0x80: "U+001F" and its terminator
// take 7 of the 8 bytes.
std::string CharacterDetail(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') return "space";
        if (byte < 0x20 || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", byte);
            return code;
        }
        if (byte >= 0x80) return "non-ASCII";
    }
    return {};
}

// Fail for functions that return an optional: std::nullopt converts to an empty one, so a refusal
// stays a single return statement.
std::nullopt_t Refuse(AddressProblem& problem, AddressFault fault, std::string detail = {}) {
    Fail(problem, fault, std::move(detail));
    return std::nullopt;
}

// After the scheme: "host[:port][/path]".
std::optional<HallAddress> ParseAfterScheme(std::string_view after, bool secure, AddressProblem& problem) {
    // Looked for before the host is cut off, so a "?" directly after the host is reported as a
    // query and not as part of a bad host name.
    if (const std::size_t q = after.find_first_of("?#"); q != std::string_view::npos)
        return Refuse(problem, AddressFault::QueryOrFragment, std::string(after.substr(q)));
    const std::size_t slash = std::min(after.find('/'), after.size());
    const std::string_view authority = after.substr(0, slash);
    // Only the part before the first slash is searched, since a path may hold "@". No detail is
    // recorded, so the sentence repeats nothing of the name or password.
    if (authority.find('@') != std::string_view::npos) return Refuse(problem, AddressFault::Credentials);
    std::string_view host, port;
    bool colon = false;
    if (!SplitAuthority(authority, host, port, colon)) return Refuse(problem, AddressFault::Host, std::string(authority));
    HallAddress address;
    address.Secure = secure;
    if (!CheckHost(host, problem) || !ParsePort(port, colon, secure, address.Port, problem)) return std::nullopt;
    // "/hall/" becomes "/hall" and a bare "/" becomes empty. PageAddress relies on this when it
    // puts a slash after the prefix.
    std::string_view path = after.substr(slash);
    while (path.ends_with('/')) path.remove_suffix(1);
    if (!path.empty() && !CheckPath(path, problem)) return std::nullopt;
    // Host names do not depend on letter case, so one spelling lets operator== match addresses
    // typed differently. The path keeps its case, which a server may tell apart.
    address.Host = Lower(host);
    address.PathPrefix = std::string(path);
    return address;
}

std::optional<HallAddress> ParseAddress(std::string_view text, AddressProblem& problem) {
    if (text.empty()) return Refuse(problem, AddressFault::Empty);
    if (text.size() > MaxAddressLength) return Refuse(problem, AddressFault::TooLong);
    if (std::string bad = CharacterDetail(text); !bad.empty())
        return Refuse(problem, AddressFault::Characters, std::move(bad));
    const std::string scheme = Lower(text.substr(0, std::min<std::size_t>(text.size(), 8)));
    if (scheme.starts_with("http://")) return ParseAfterScheme(text.substr(7), false, problem);
    if (scheme.starts_with("https://")) return ParseAfterScheme(text.substr(8), true, problem);
    // The detail is what stands before the first colon, "ftp" for an ftp address. Without a colon
    // find gives npos, and the whole text is quoted.
    return Refuse(problem, AddressFault::Scheme, std::string(text.substr(0, text.find(':'))));
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a fault is added. AddressProblemRussian has to be extended along with it.
std::string AddressProblemEnglish(const AddressProblem& problem) {
    const std::string& d = problem.Detail;
    switch (problem.Fault) {
        case AddressFault::Empty: return "the address is empty";
        case AddressFault::TooLong: return "the address is longer than 2000 characters";
        case AddressFault::Characters:
            return "the address holds a " + d + " character (write it in ASCII, a domain in its xn-- form)";
        case AddressFault::Scheme: return "\"" + d + "\" is not http:// or https://";
        case AddressFault::Credentials: return "a user name or password (\"...@\") has no place in the address";
        case AddressFault::Host: return "\"" + d + "\" is not a host name or an address";
        case AddressFault::Port:
            return d.empty() ? "the port after \":\" is missing" : "\"" + d + "\" is not a port from 1 to 65535";
        case AddressFault::QueryOrFragment: return "the address cannot end in \"" + d + "\"";
        case AddressFault::Path: return "\"" + d + "\" is not a path the hall can live under";
    }
    return "not a hall address";
}

// The sentences for Characters and Scheme are fixed here, so the detail of those two faults shows
// only in the English words.
std::string AddressProblemRussian(const AddressProblem& problem) {
    const std::string& d = problem.Detail;
    switch (problem.Fault) {
        case AddressFault::Empty: return "адрес пуст";
        case AddressFault::TooLong: return "адрес длиннее 2000 знаков";
        case AddressFault::Characters:
            return "в адресе есть пробел, управляющий знак или буквы не латиницей (домен пишется в виде xn--)";
        case AddressFault::Scheme: return "адрес должен начинаться с http:// или https://";
        case AddressFault::Credentials: return "имени пользователя и пароля («…@») в адресе быть не должно";
        case AddressFault::Host: return "«" + d + "» — не имя сервера и не его адрес";
        case AddressFault::Port:
            return d.empty() ? "после «:» нет номера порта" : "«" + d + "» — не номер порта от 1 до 65535";
        case AddressFault::QueryOrFragment: return "адрес не может кончаться на «" + d + "»";
        case AddressFault::Path: return "«" + d + "» — не путь на сервере";
    }
    return "это не адрес Зала славы";
}

}  // namespace

Result<HallAddress> ParseHallAddress(std::string_view text, AddressWords words) {
    AddressProblem problem;
    std::optional<HallAddress> address = ParseAddress(text, problem);
    if (address) return std::move(*address);
    return Failure(Fault::BadAddress,
                   words == AddressWords::English ? AddressProblemEnglish(problem) : AddressProblemRussian(problem));
}

TG_GCC12_RESTRICT_OFF
std::string HallAddress::Text() const {
    // The port is left out only when it fits the scheme: 443 without Secure is still written.
    const bool ownPort = Port == (Secure ? 443 : 80);
    return std::string(Secure ? "https://" : "http://") + Host + (ownPort ? "" : ":" + std::to_string(Port)) +
           PathPrefix;
}

TG_GCC12_RESTRICT_ON

std::string HallAddress::Origin() const {
    // The port is written even when it is the scheme's own, unlike in Text(), and the path prefix
    // is left out; SubmitGame puts that into the request path.
    return std::string(Secure ? "https://" : "http://") + Host + ":" + std::to_string(Port);
}

std::string HallAddress::PageAddress(std::string_view named) const {
    const std::string lower = Lower(named.substr(0, std::min<std::size_t>(named.size(), 8)));
    if (lower.starts_with("http://") || lower.starts_with("https://")) return std::string(named);
    // With the prefix "/hall", both "/game/7" and "game/7" come out under "/hall/game/7". A name
    // that starts with a slash brings its own separator, the other kind gets one added.
    HallAddress root = *this;
    root.PathPrefix.clear();
    if (named.starts_with('/')) return root.Text() + PathPrefix + std::string(named);
    return Text() + "/" + std::string(named);
}

}  // namespace tg::submit
