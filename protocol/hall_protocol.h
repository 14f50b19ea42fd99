// What the game and the hall of fame say to each other over HTTP. A
// submission is a multipart/form-data POST with two files; every answer is a
// JSON object.
//   201 {"id":N,"place":P,"address":"/game/N"}   accepted (Location: the same address)
//   409 {"reason":"...","address":"/game/N"}     that game is in the hall already
//   400, 413, 422, 429, 503 {"reason":"..."}     refused, the reason in Russian
#pragma once

#include <string_view>

namespace tg::hall_protocol {

inline constexpr std::string_view SubmissionsPath = "/api/submissions";
inline constexpr std::string_view RecordField = "record";    // the record file as written (.txt)
inline constexpr std::string_view JournalField = "journal";  // the game's journal as written (.tgj)
inline constexpr std::string_view IdKey = "id";
inline constexpr std::string_view PlaceKey = "place";
inline constexpr std::string_view AddressKey = "address";
inline constexpr std::string_view ReasonKey = "reason";

}  // namespace tg::hall_protocol
