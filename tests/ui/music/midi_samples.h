// Tiny MIDI files written by the tests: one track, 480 ticks a quarter, 120 bpm.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tg::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes MidiFile(const Bytes& events) {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(events.size());
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(size >> shift));
    file.insert(file.end(), events.begin(), events.end());
    return file;
}

// One side-stick click, a quarter long: a sound that dies at once, so the
// player is done soon after the end of the track.
inline Bytes ShortTune() {
    return MidiFile({0x00, 0x99, 37, 90, 0x81, 0x70, 0x89, 37, 0, 0x00, 0xFF, 0x2F, 0x00});
}

// An organ note that is never released: the file ends, the sound does not.
inline Bytes EndlessNote() {
    return MidiFile({0x00, 0xC0, 19, 0x00, 0x90, 60, 90, 0x81, 0x70, 0xFF, 0x2F, 0x00});
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace tg::test
