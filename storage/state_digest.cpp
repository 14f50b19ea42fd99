#include "storage/state_digest.h"

#include <openssl/evp.h>

#include <array>

#include "storage/state_json.h"

namespace tg {

std::string ShortDigest(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> sum{};
    unsigned int length = 0;
    // SHA-256 of a buffer in memory cannot fail short of the library being
    // broken; an empty fingerprint would then match nothing.
    if (EVP_Digest(bytes.data(), bytes.size(), sum.data(), &length, EVP_sha256(), nullptr) != 1 || length < 16)
        return {};
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (std::size_t i = 0; i < 16; ++i) {
        text[2 * i] = Hex[sum[i] >> 4];
        text[2 * i + 1] = Hex[sum[i] & 15];
    }
    return text;
}

std::string StateDigest(const TSity& city) {
    std::string json;
    json.reserve(8192);
    AppendStateJson(json, city);
    return ShortDigest(json);
}

}  // namespace tg
