#include "storage/state_digest.h"

#include <gcrypt.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "storage/state_fields.h"
#include "storage/state_json.h"

namespace tg {

namespace {

// libgcrypt is checked once before its first use, which also sets it up. It
// is the one the toolkit's own libraries map already; OpenSSL would be
// mapped at every start of the game for this alone.
bool DigestLibraryReady() {
    static const bool ready = gcry_check_version(GCRYPT_VERSION) != nullptr;
    return ready;
}

// Writes straight into the string's bytes: a state is some 1,200 bytes in
// several hundred small fields, too many for an append each.
class CompactWriter {
public:
    explicit CompactWriter(std::string& out) : out_(out), at_(out.size()) {}
    ~CompactWriter() { out_.resize(at_); }
    CompactWriter(const CompactWriter&) = delete;
    CompactWriter& operator=(const CompactWriter&) = delete;

    template <typename T>
    void LittleEndian(T value) {
        using U = std::make_unsigned_t<T>;
        auto u = static_cast<U>(value);
        char* to = Room(sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i, u = static_cast<U>(u >> 8)) to[i] = static_cast<char>(u & 0xFF);
    }
    void Bytes(std::string_view bytes) {
        if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    }

private:
    char* Room(std::size_t n) {
        if (out_.size() - at_ < n) out_.resize(std::max(2 * out_.size(), at_ + n + 2048));
        char* to = out_.data() + at_;
        at_ += n;
        return to;
    }
    std::string& out_;
    std::size_t at_;
};

template <typename Record>
void AppendRecord(CompactWriter& out, const Record& record);

template <typename T>
void AppendValue(CompactWriter& out, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        out.LittleEndian(static_cast<std::uint32_t>(value.size()));
        out.Bytes(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out.LittleEndian(static_cast<std::uint8_t>(value ? 1 : 0));
    } else if constexpr (std::is_floating_point_v<T>) {
        out.LittleEndian(std::bit_cast<std::uint64_t>(static_cast<double>(value)));
    } else if constexpr (std::is_integral_v<T>) {
        out.LittleEndian(value);
    } else {
        AppendRecord(out, value);
    }
}
template <typename T, std::size_t N>
void AppendValue(CompactWriter& out, const Cells<T, N>& cells) {
    // On a little-endian machine the cells' bytes are their form already.
    if constexpr (std::endian::native == std::endian::little && std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
        out.Bytes(std::string_view(reinterpret_cast<const char*>(cells.Data.data()), sizeof(T) * N));
    else
        for (const T& cell : cells.Data) AppendValue(out, cell);
}
template <typename T, std::size_t N>
void AppendValue(CompactWriter& out, const std::array<T, N>& list) {
    for (const T& item : list) AppendValue(out, item);
}
template <typename T>
void AppendValue(CompactWriter& out, const std::vector<T>& list) {
    out.LittleEndian(static_cast<std::uint32_t>(list.size()));
    for (const T& item : list) AppendValue(out, item);
}

template <typename Record>
void AppendRecord(CompactWriter& out, const Record& record) {
    state_fields::VisitFields(record, [&out](const char*, const auto& value) { AppendValue(out, value); });
}

}  // namespace

namespace {

// The first `bytes` of the SHA-256 of `data` as lower-case hex; empty when
// the library fails, which for a buffer in memory it does not short of being
// broken (an empty fingerprint then matches nothing).
std::string Sha256Hex(std::string_view data, std::size_t bytes) {
    std::array<unsigned char, 32> sum{};
    if (!DigestLibraryReady() || gcry_md_get_algo_dlen(GCRY_MD_SHA256) != sum.size() || bytes > sum.size())
        return {};
    gcry_md_hash_buffer(GCRY_MD_SHA256, sum.data(), data.data(), data.size());
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text(2 * bytes, '0');
    for (std::size_t i = 0; i < bytes; ++i) {
        text[2 * i] = Hex[sum[i] >> 4];
        text[2 * i + 1] = Hex[sum[i] & 15];
    }
    return text;
}

}  // namespace

std::string ShortDigest(std::string_view bytes) { return Sha256Hex(bytes, 16); }

std::string WholeDigest(std::string_view bytes) { return Sha256Hex(bytes, 32); }

std::string StateDigest(const TSity& city) {
    std::string json;
    json.reserve(8192);
    AppendStateJson(json, city);
    return ShortDigest(json);
}

void AppendCompactState(std::string& out, const TSity& city) {
    CompactWriter writer(out);
    AppendRecord(writer, city);
}

std::string CompactStateDigest(const TSity& city) {
    thread_local std::string bytes;
    bytes.clear();
    AppendCompactState(bytes, city);
    return ShortDigest(bytes);
}

}  // namespace tg
