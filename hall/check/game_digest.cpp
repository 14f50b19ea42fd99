#include "hall/check/game_digest.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <type_traits>
#include <variant>

#include "storage/journal_lines.h"

namespace tg::hall {
namespace {

// Bumped if ever the text below must change: digests of different texts
// must never meet.
constexpr std::string_view DigestTag = "tikhograd game digest 1\n";

class Sha256 {
public:
    Sha256() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        ok_ = context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) == 1;
    }
    void Add(std::string_view text) {
        ok_ = ok_ && EVP_DigestUpdate(context_.get(), text.data(), text.size()) == 1;
    }
    // Empty only when the library fails, which a digest in memory never does
    // short of it being broken; an empty digest is then refused by the store.
    std::string Hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> sum{};
        unsigned int length = 0;
        if (!ok_ || EVP_DigestFinal_ex(context_.get(), sum.data(), &length) != 1) return {};
        static constexpr char Digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < length; ++i) {
            text += Digits[sum[i] >> 4];
            text += Digits[sum[i] & 15];
        }
        return text;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
    bool ok_ = false;
};

}  // namespace

std::string GameDigestOf(const journal::Journal& journal) {
    Sha256 sha;
    sha.Add(DigestTag);
    std::string text;
    for (const journal::Line& line : journal.Lines) {
        text.clear();
        std::visit(
            [&text](const auto& l) {
                using T = std::decay_t<decltype(l)>;
                if constexpr (std::is_same_v<T, journal::StartLine>) {
                    text = "start " + l.Digest;
                } else if constexpr (std::is_same_v<T, journal::SaveLine> || std::is_same_v<T, journal::LoadLine>) {
                    T nameless = l;
                    nameless.File.clear();
                    journal::AppendLine(text, nameless);
                } else {
                    journal::AppendLine(text, l);
                }
            },
            line);
        sha.Add(text);
        sha.Add("\n");
    }
    return sha.Hex();
}

}  // namespace tg::hall
