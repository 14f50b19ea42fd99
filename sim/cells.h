// Fixed windows of monthly values: the funding lines, the science delay lines
// and the graphs.
#pragma once

#include <array>
#include <cstddef>

namespace tg {

// Cells are numbered from 1 as the game's rules count them; the last is the newest.
template <typename T, std::size_t N>
struct Cells {
    std::array<T, N> Data{};
    T& operator[](std::size_t cell) { return Data[cell - 1]; }
    const T& operator[](std::size_t cell) const { return Data[cell - 1]; }
    static constexpr std::size_t Size() { return N; }
    void Fill(T value) { Data.fill(value); }
    bool operator==(const Cells&) const = default;
};

}  // namespace tg
