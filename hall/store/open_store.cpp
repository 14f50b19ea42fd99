/*
 * Turns a database address into an open store and keeps the address's password out of what is
 * logged. OpenStore looks only at the scheme and hands the address to the PostgreSQL or the SQLite
 * side. AddressForLog and Scrubbed share two finders, one for the user part of a URI and one for
 * "password=" values. The first masks the ranges they find in the address itself; the second takes
 * the values from the address and masks them wherever they turn up in another text.
 */
#include <algorithm>
#include <cctype>
#include <vector>

#include "hall/store/address.h"
#include "hall/store/entry_store.h"
#include "hall/store/postgres_store.h"
#include "hall/store/sqlite_store.h"

namespace tg::hall {
namespace {

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

constexpr std::string_view kMask = "***";

// Where the password's "password=" values begin, whatever the case, as
// ranges [begin, end) of `text`: in a query (…?password=x&…) or in the
// keyword form (… password=x …, or password='x y').
template <class Each>
void ForEachPasswordValue(std::string_view text, Each each) {
    static constexpr std::string_view key = "password=";
    for (std::size_t at = 0; at + key.size() <= text.size(); ++at) {
        bool match = true;
        for (std::size_t i = 0; i < key.size() && match; ++i) {
            match = std::tolower(static_cast<unsigned char>(text[at + i])) == key[i];
        }
        if (!match) continue;
        const std::size_t begin = at + key.size();
        std::size_t end = begin;
        if (end < text.size() && text[end] == '\'') {
            for (++end; end < text.size() && text[end] != '\''; ++end) {
                if (text[end] == '\\') ++end;
            }
            // The range takes in both quotes. Without a closing quote, or with a backslash as the
            // last character, the scan has run to the end or past it, so the end is cut back to
            // the text's size.
            end = std::min(end + 1, text.size());
        } else {
            while (end < text.size() && text[end] != '&' && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        }
        each(begin, end);
        // Going on behind the value keeps the ranges in order and apart, which the copying in
        // AddressForLog relies on, and a value that itself contains "password=" counts once.
        at = end;
    }
}

// The password of a URI's user part: after the first ':' of what stands
// before the last '@' ahead of the query (so a password with '@' or '/' in it
// is masked whole; a wider mask is better than a narrower one).
bool UserPassword(std::string_view address, std::size_t& begin, std::size_t& end) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return false;
    const std::size_t authority = scheme + 3;
    const std::size_t query = std::min(address.find('?', authority), address.size());
    const std::size_t at = address.substr(0, query).rfind('@');
    if (at == std::string_view::npos || at < authority) return false;
    const std::size_t colon = address.find(':', authority);
    if (colon == std::string_view::npos || colon > at) return false;
    begin = colon + 1;
    end = at;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '%' with two hex digits behind it is decoded: "%40" gives 4 * 16 + 0 = 64, an
        // '@'. A cut or malformed sequence stays as it stands.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    // The search resumes behind the replacement, never inside it: with "*" replaced by "***" it
    // would otherwise find its own output forever.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

std::string AddressForLog(std::string_view address) {
    std::string out(address);
    std::size_t begin = 0, end = 0;
    if (UserPassword(out, begin, end)) out.replace(begin, end - begin, kMask);
    std::string masked;
    std::size_t copied = 0;
    ForEachPasswordValue(out, [&](std::size_t from, std::size_t to) {
        masked.append(out, copied, from - copied);
        masked += kMask;
        copied = to;
    });
    masked.append(out, copied, std::string::npos);
    return masked;
}

namespace store {

std::string Scrubbed(std::string text, std::string_view address) {
    // The whole address goes first: once a secret inside it were masked, it would no longer match.
    ReplaceAll(text, address, AddressForLog(address));
    std::vector<std::string> secrets;
    std::size_t begin = 0, end = 0;
    if (UserPassword(address, begin, end)) secrets.emplace_back(address.substr(begin, end - begin));
    ForEachPasswordValue(address, [&](std::size_t from, std::size_t to) {
        secrets.emplace_back(address.substr(from, to - from));
    });
    for (const std::string& secret : secrets) {
        ReplaceAll(text, secret, kMask);
        // A message may quote the password as the server takes it, not as the URI spells it:
        // "a%40b" in the address, "a@b" in the text.
        ReplaceAll(text, PercentDecoded(secret), kMask);
    }
    return text;
}

}  // namespace store

std::unique_ptr<EntryStore> OpenStore(const std::string& address) {
    if (address.empty()) throw StoreError("no database address given");
    if (StartsWith(address, "postgresql://") || StartsWith(address, "postgres://")) {
        return store::OpenPostgresStore(address);
    }
    std::string_view path = address;
    if (StartsWith(path, "sqlite:")) {
        path.remove_prefix(7);
        if (StartsWith(path, "//")) path.remove_prefix(2);
    }
    if (path.empty()) throw StoreError("no SQLite file named in the database address " + AddressForLog(address));
    return store::OpenSqliteStore(std::string(path));
}

}  // namespace tg::hall
