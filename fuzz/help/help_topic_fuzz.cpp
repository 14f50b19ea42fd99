// The help-file reader on arbitrary bytes: every topic a call could ask for
// stays within the bounds, and the pieces the file arrives in never matter.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "help/help_topic_file.h"

namespace {

void CheckBounds(const tg::HelpTopic& topic) {
    if (topic.size() > tg::MaxHelpTopicParagraphs) std::abort();
    std::size_t utf8 = 0;
    for (const tg::HelpParagraph& p : topic) {
        if (p.Bold && p.Underline) std::abort();  // each markup line drops the other
        if (p.Text.size() > 3 * tg::MaxHelpLineBytes) std::abort();
        utf8 += p.Text.size();
    }
    if (utf8 > 3 * tg::MaxHelpTopicBytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The topics of the game, and the two ends of the number range.
    for (unsigned topic = 0; topic <= 19; ++topic) {
        CheckBounds(tg::ParseHelpTopic(bytes, static_cast<std::uint8_t>(topic)));
    }
    CheckBounds(tg::ParseHelpTopic(bytes, 255));

    // One of them again, the bytes now in pieces whose sizes come from the data.
    const auto topic = static_cast<std::uint8_t>(size > 0 ? data[size - 1] % 20 : 0);
    tg::HelpTopicReader reader(topic);
    std::size_t at = 0;
    for (std::size_t step = 0; at < size; ++step) {
        const std::size_t piece = 1 + data[step % size] % 17;
        reader.Feed(bytes.substr(at, piece));
        at += piece;
    }
    if (!(reader.Finish() == tg::ParseHelpTopic(bytes, topic))) std::abort();
    return 0;
}
