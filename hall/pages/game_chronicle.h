// What a game's page draws of its chronicle: the months' values and the
// events, kept with the entry when the game is accepted, so that a view of
// the page replays nothing. The data rather than the finished markup: the
// pages may change their looks without the stored entries being made again,
// and the data is the smaller (the picture spells every point out in text).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/chronicle_history.h"

namespace tg::hall {

class GameChronicle {
public:
    GameChronicle() = default;
    GameChronicle(std::string cityName, std::vector<ChronicleMonth> months, std::vector<ChronicleEvent> events)
        : cityName_(std::move(cityName)), months_(std::move(months)), events_(std::move(events)) {}
    // What a replay drew (implicit: a page is made from either alike).
    GameChronicle(const ChronicleHistory& history)  // NOLINT(google-explicit-constructor)
        : GameChronicle(history.CityName(), history.Months(), history.Events()) {}

    const std::string& CityName() const { return cityName_; }
    const std::vector<ChronicleMonth>& Months() const { return months_; }
    const std::vector<ChronicleEvent>& Events() const { return events_; }

private:
    std::string cityName_;
    std::vector<ChronicleMonth> months_;
    std::vector<ChronicleEvent> events_;
};

bool operator==(const GameChronicle& a, const GameChronicle& b);

// The chronicle as the store keeps it: "TGC1", the size of what follows
// unpacked, then zlib's deflate of the city's name, the months (each value
// as the change from the month before) and the events.
std::string EncodeChronicle(const GameChronicle& chronicle);

// Nothing when the bytes are not such a chronicle (every length, count,
// index and value checked before use).
std::optional<GameChronicle> DecodeChronicle(std::string_view bytes);

}  // namespace tg::hall
