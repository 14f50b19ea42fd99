// The binary files are sequences of 4-byte little-endian words with a few
// byte blocks among them. The writer appends; the reader walks a buffer and
// never reads past its end: once something is missing it stays failed and
// yields zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/random.h"

namespace tg {

class WordWriter {
public:
    explicit WordWriter(std::size_t expectedBytes = 0) { bytes_.reserve(expectedBytes); }
    void Word(std::int32_t value) {
        const auto u = static_cast<std::uint32_t>(value);
        const char word[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                              static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
        bytes_.append(word, 4);
    }
    void Bytes(std::string_view bytes) { bytes_.append(bytes); }
    const std::string& Data() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

class WordReader {
public:
    explicit WordReader(std::string_view data) : data_(data) {}

    std::int32_t Word() {
        const std::string_view b = Bytes(4);
        if (b.size() != 4) return 0;
        std::uint32_t u = 0;
        for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
        return static_cast<std::int32_t>(u);
    }
    // The next `count` bytes, or an empty view (and the reader failed) when
    // the data ends before them.
    std::string_view Bytes(std::size_t count) {
        if (failed_ || data_.size() - pos_ < count) {
            failed_ = true;
            return {};
        }
        const std::string_view b = data_.substr(pos_, count);
        pos_ += count;
        return b;
    }
    // Skipping is arithmetic, not a loop, so a huge count read from a file
    // costs nothing: it simply runs past the end.
    void SkipWords(std::uint64_t count) {
        const std::uint64_t left = (data_.size() - pos_) / 4;
        if (failed_ || count > left) {
            failed_ = true;
            return;
        }
        pos_ += static_cast<std::size_t>(count) * 4;
    }
    // Gives up on the rest of the data (its layout is unknown).
    void Fail() { failed_ = true; }
    bool Failed() const { return failed_; }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// Random padding before and between the copies of the binary files: a count
// drawn as Random(draw) + base, then count + 1 words, each Random(999999999).
// The readers skip it unseen.
inline constexpr std::int32_t PaddingWordDraw = 999999999;
inline void WriteRandomPadding(WordWriter& out, RandomSource& rng, std::int32_t draw, std::int32_t base) {
    const std::int32_t count = rng.Random(draw) + base;
    out.Word(count);
    for (std::int32_t i = 0; i <= count; ++i) out.Word(rng.Random(PaddingWordDraw));
}

}  // namespace tg
