// A small well-formedness check of XML, enough for the pictures the hall
// makes: elements nest and close, attributes are quoted, and no '<' or a
// stray '&' stands in text or in an attribute's value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tg::hall::test {

// What is wrong, with the byte offset, or nothing when `xml` is well formed.
std::optional<std::string> XmlProblem(std::string_view xml);

}  // namespace tg::hall::test
