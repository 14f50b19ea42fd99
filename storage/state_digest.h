// Short fingerprints of a month's state and of whole files. The state's is
// taken from its canonical JSON (the text the simulator prints), so the game,
// the simulator and any other reader of a journal agree on it.
#pragma once

#include <string>
#include <string_view>

#include "sim/city_state.h"

namespace tg {

// The first 16 bytes of the SHA-256 of `bytes`, as 32 lower-case hex digits.
std::string ShortDigest(std::string_view bytes);
// The whole SHA-256 of `bytes`, as 64 lower-case hex digits.
std::string WholeDigest(std::string_view bytes);

// ShortDigest of the state's JSON.
std::string StateDigest(const TSity& city);

// ShortDigest of the state's compact binary form (every field in the order of
// its JSON, little-endian, reals as their bits): the same state gives the
// same digest, at a tenth of the cost of the JSON's, for what is written
// every month.
std::string CompactStateDigest(const TSity& city);

// The compact form itself.
void AppendCompactState(std::string& out, const TSity& city);

}  // namespace tg
