/*
 * Lookups and changes on the plain request and answer values. Header names go through one linear
 * search that ignores case, while query names must match exactly. A missing name reads as an empty
 * string, so HasHeader and HasParam are what tell absent from empty.
 */
#include "hall/server/http_exchange.h"

#include <algorithm>

namespace tg::hall {
namespace {

// ASCII letters alone are folded, whatever the locale; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A template, so that const lists give const iterators and SetHeader gets one it can write
// through.
template <typename Headers>
auto FindHeader(Headers& headers, std::string_view name) {
    return std::find_if(headers.begin(), headers.end(), [name](const auto& h) { return SameHeaderName(h.first, name); });
}

}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b) {
    // Sizes come first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool HttpRequest::HasParam(std::string_view name) const { return Query.find(std::string(name)) != Query.end(); }

std::string HttpRequest::Param(std::string_view name) const {
    const auto it = Query.find(std::string(name));
    return it == Query.end() ? std::string() : it->second;
}

bool HttpRequest::HasHeader(std::string_view name) const { return FindHeader(Headers, name) != Headers.end(); }

std::string HttpRequest::Header(std::string_view name) const {
    const auto it = FindHeader(Headers, name);
    return it == Headers.end() ? std::string() : it->second;
}

bool HttpRequest::IsMultipartForm() const {
    const std::string type = Header("Content-Type");
    constexpr std::string_view Multipart = "multipart/form-data";
    // Compares just the start, so "Multipart/Form-Data; boundary=x" counts as a form despite its
    // parameter.
    return type.size() >= Multipart.size() && SameHeaderName(std::string_view(type).substr(0, Multipart.size()), Multipart);
}

void HttpResponse::SetHeader(std::string_view name, std::string value) {
    const auto it = FindHeader(Headers, name);
    if (it != Headers.end()) {
        // The header keeps its place and the spelling it was first set with.
        it->second = std::move(value);
    } else {
        Headers.emplace_back(std::string(name), std::move(value));
    }
}

std::string HttpResponse::Header(std::string_view name) const {
    const auto it = FindHeader(Headers, name);
    return it == Headers.end() ? std::string() : it->second;
}

void HttpResponse::SetContent(std::string body, std::string_view contentType) {
    Body = std::move(body);
    SetHeader("Content-Type", std::string(contentType));
}

}  // namespace tg::hall
