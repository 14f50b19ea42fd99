#include "tests/hall/pages/xml_check.h"

#include <cctype>
#include <vector>

namespace tg::hall::test {

namespace {

bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':' || c == '.';
}

class Reader {
public:
    explicit Reader(std::string_view xml) : xml_(xml) {}

    std::optional<std::string> Check() {
        while (at_ < xml_.size()) {
            if (xml_[at_] == '<') {
                if (auto problem = Tag()) return problem;
            } else if (auto problem = Character(xml_[at_])) {
                return problem;
            }
        }
        if (!open_.empty()) return Fault("<" + open_.back() + "> is never closed");
        if (!rootSeen_) return Fault("no element");
        return std::nullopt;
    }

private:
    std::string Fault(const std::string& what) const { return what + " at byte " + std::to_string(at_); }

    // Text outside tags: '&' must begin a reference.
    std::optional<std::string> Character(char c) {
        if (c == '&') return Reference();
        if (c == '>') return Fault("a bare '>'");  // legal in XML, but never in what we make
        if (open_.empty() && std::isspace(static_cast<unsigned char>(c)) == 0) return Fault("text outside the root");
        ++at_;
        return std::nullopt;
    }

    std::optional<std::string> Reference() {
        const std::size_t end = xml_.find(';', at_);
        if (end == std::string_view::npos || end - at_ > 10) return Fault("a bare '&'");
        const std::string_view name = xml_.substr(at_ + 1, end - at_ - 1);
        const bool known = name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
        const bool numeric = name.size() > 1 && name[0] == '#' &&
                             name.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
        if (!known && !numeric) return Fault("an unknown reference &" + std::string(name) + ";");
        at_ = end + 1;
        return std::nullopt;
    }

    std::string Name() {
        const std::size_t from = at_;
        while (at_ < xml_.size() && NameChar(xml_[at_])) ++at_;
        return std::string(xml_.substr(from, at_ - from));
    }

    void Spaces() {
        while (at_ < xml_.size() && std::isspace(static_cast<unsigned char>(xml_[at_])) != 0) ++at_;
    }

    std::optional<std::string> Attribute() {
        if (Name().empty()) return Fault("a bad attribute");
        Spaces();
        if (at_ >= xml_.size() || xml_[at_] != '=') return Fault("an attribute without a value");
        ++at_;
        Spaces();
        if (at_ >= xml_.size() || (xml_[at_] != '"' && xml_[at_] != '\'')) return Fault("an unquoted attribute");
        const char quote = xml_[at_++];
        while (at_ < xml_.size() && xml_[at_] != quote) {
            if (xml_[at_] == '<') return Fault("'<' in an attribute");
            if (xml_[at_] == '&') {
                if (auto problem = Reference()) return problem;
                continue;
            }
            ++at_;
        }
        if (at_ >= xml_.size()) return Fault("an attribute never closed");
        ++at_;
        return std::nullopt;
    }

    std::optional<std::string> Tag() {
        ++at_;
        const bool closing = at_ < xml_.size() && xml_[at_] == '/';
        if (closing) ++at_;
        const std::string name = Name();
        if (name.empty()) return Fault("'<' in text");
        if (closing) {
            Spaces();
            if (at_ >= xml_.size() || xml_[at_] != '>') return Fault("a bad closing tag");
            if (open_.empty() || open_.back() != name) return Fault("</" + name + "> closes nothing open");
            open_.pop_back();
            ++at_;
            return std::nullopt;
        }
        if (open_.empty() && rootSeen_) return Fault("a second root");
        rootSeen_ = true;
        for (;;) {
            Spaces();
            if (at_ >= xml_.size()) return Fault("a tag never closed");
            if (xml_.substr(at_, 2) == "/>") {
                at_ += 2;
                return std::nullopt;
            }
            if (xml_[at_] == '>') {
                ++at_;
                open_.push_back(name);
                return std::nullopt;
            }
            if (auto problem = Attribute()) return problem;
        }
    }

    std::string_view xml_;
    std::size_t at_ = 0;
    std::vector<std::string> open_;
    bool rootSeen_ = false;
};

}  // namespace

std::optional<std::string> XmlProblem(std::string_view xml) { return Reader(xml).Check(); }

}  // namespace tg::hall::test
