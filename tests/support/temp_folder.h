// A fresh folder of a test's or a bench's own under the system's temporary
// folder, removed with all that was put in it when the object goes. Each
// object has a folder of its own, so tests run at once never share one.
// Plain C++: the benches use it too.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace tg::test {

class TempFolder {
public:
    // "<base>/<prefix>XXXXXX". A folder that cannot be made throws with the
    // reason: GoogleTest fails the test with it, a bench stops on it.
    explicit TempFolder(std::string_view prefix = "tg-test-") {
        const std::filesystem::path base = Base();
        std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            const int error = errno;
            throw std::runtime_error("cannot make a temporary folder in \"" + base.string() +
                                     "\": " + std::strerror(error));
        }
        path_ = pattern;
    }
    // A symbolic link inside is removed, never what it points at. What cannot
    // be removed is told, as nothing may be left behind unseen.
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        if (error) std::cerr << "the temporary folder " << path_ << " is left behind: " << error.message() << '\n';
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Every entry of the folder, by name.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // TMPDIR when it is set, else /tmp, as every program of the system agrees.
    static std::filesystem::path Base() {
        const char* tmp = std::getenv("TMPDIR");
        return tmp != nullptr && *tmp != '\0' ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
    }

private:
    std::filesystem::path path_;
};

}  // namespace tg::test
