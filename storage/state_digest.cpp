#include "storage/state_digest.h"

#include <openssl/evp.h>

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "storage/state_fields.h"
#include "storage/state_json.h"

namespace tg {

namespace {

// Fetched once: a lookup by name on every digest cost more than the digest.
const EVP_MD* Sha256() {
    static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return method;
}

template <typename T>
void AppendLittleEndian(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    auto u = static_cast<U>(value);
    char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i, u = static_cast<U>(u >> 8)) bytes[i] = static_cast<char>(u & 0xFF);
    out.append(bytes, sizeof(T));
}

template <typename Record>
void AppendRecord(std::string& out, const Record& record);

template <typename T>
void AppendValue(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        AppendLittleEndian(out, static_cast<std::uint32_t>(value.size()));
        out += value;
    } else if constexpr (std::is_same_v<T, bool>) {
        out += static_cast<char>(value ? 1 : 0);
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendLittleEndian(out, std::bit_cast<std::uint64_t>(static_cast<double>(value)));
    } else if constexpr (std::is_integral_v<T>) {
        AppendLittleEndian(out, value);
    } else {
        AppendRecord(out, value);
    }
}
template <typename T, std::size_t N>
void AppendValue(std::string& out, const Cells<T, N>& cells) {
    for (const T& cell : cells.Data) AppendValue(out, cell);
}
template <typename T, std::size_t N>
void AppendValue(std::string& out, const std::array<T, N>& list) {
    for (const T& item : list) AppendValue(out, item);
}
template <typename T>
void AppendValue(std::string& out, const std::vector<T>& list) {
    AppendLittleEndian(out, static_cast<std::uint32_t>(list.size()));
    for (const T& item : list) AppendValue(out, item);
}

template <typename Record>
void AppendRecord(std::string& out, const Record& record) {
    state_fields::VisitFields(record, [&out](const char*, const auto& value) { AppendValue(out, value); });
}

}  // namespace

std::string ShortDigest(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> sum{};
    unsigned int length = 0;
    // SHA-256 of a buffer in memory cannot fail short of the library being
    // broken; an empty fingerprint would then match nothing.
    const EVP_MD* method = Sha256();
    if (!method || EVP_Digest(bytes.data(), bytes.size(), sum.data(), &length, method, nullptr) != 1 || length < 16)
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

void AppendCompactState(std::string& out, const TSity& city) { AppendRecord(out, city); }

std::string CompactStateDigest(const TSity& city) {
    thread_local std::string bytes;
    bytes.clear();
    AppendCompactState(bytes, city);
    return ShortDigest(bytes);
}

}  // namespace tg
