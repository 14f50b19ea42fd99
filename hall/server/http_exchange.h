// A request as the hall's routes see it and the answer they make: plain
// values, so that the routes do not depend on the HTTP library under them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tg::hall {

// A file of a multipart/form-data body.
struct FormFile {
    std::string FileName;
    std::string ContentType;
    std::string Content;
};

struct HttpRequest {
    std::string Method;         // "GET", "HEAD", "POST", ...
    std::string Path;           // decoded, without the query
    std::string RemoteAddress;  // the peer's address, as text
    std::multimap<std::string, std::string> Query;
    // Names as the client wrote them; Header() finds them in any case.
    std::vector<std::pair<std::string, std::string>> Headers;
    // The parts of a multipart/form-data body by their field name (empty for
    // any other body).
    std::multimap<std::string, FormFile> Files;
    // The whole numbers the route's pattern took from the path, in order.
    std::vector<std::int64_t> PathNumbers;

    bool HasParam(std::string_view name) const;
    // The first value of a query parameter; empty when absent.
    std::string Param(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    std::string Header(std::string_view name) const;
    bool IsMultipartForm() const;
};

struct HttpResponse {
    int Status = 200;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;

    // Replaces a header of the same name (in any case).
    void SetHeader(std::string_view name, std::string value);
    std::string Header(std::string_view name) const;
    void SetContent(std::string body, std::string_view contentType);
};

bool SameHeaderName(std::string_view a, std::string_view b);

}  // namespace tg::hall
