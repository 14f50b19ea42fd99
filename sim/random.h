// The game's one pseudo-random generator.
#pragma once

#include <cstdint>
#include <functional>

namespace tg {

// Time of day in milliseconds, the seed of every reseed.
using Clock = std::function<std::uint32_t()>;
std::uint32_t SystemTimeOfDayMs();

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform integer 0..n-1; 0 when n <= 0.
    virtual std::int32_t Random(std::int32_t n) = 0;
    // Seed from the clock.
    virtual void Reseed() = 0;
};

// SplitMix64: small, fast, and good enough that nearby seeds (the clock of
// two consecutive months) give unrelated draws.
class Generator final : public RandomSource {
public:
    explicit Generator(Clock clock = SystemTimeOfDayMs, std::uint64_t seed = 0)
        : clock_(std::move(clock)), state_(seed) {}
    std::int32_t Random(std::int32_t n) override;
    void Reseed() override { state_ = clock_(); }
    void Seed(std::uint64_t seed) { state_ = seed; }
    // What Seed takes to go on from here: a journal keeps it for each month.
    std::uint64_t State() const { return state_; }
    // The state `draws` draws (of a range above 0) before `state`: where a
    // sequence that ended at `state` began.
    static std::uint64_t Rewound(std::uint64_t state, std::uint64_t draws) { return state - draws * Increment; }

private:
    static constexpr std::uint64_t Increment = 0x9E3779B97F4A7C15ULL;
    std::uint64_t Next();
    Clock clock_;
    std::uint64_t state_;
};

// A clock for replays: starts at a given time and moves on by a fixed step at
// every reading, so that each reseed gives a new, reproducible sequence.
Clock SteppingClock(std::uint32_t startMs, std::uint32_t stepMs);

}  // namespace tg
