// The options reader on arbitrary bytes. Whatever it read, the file written
// for those options must read back to them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "storage/options_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GameOptions options;
    if (const auto bad = ReadOptionsText(text, options)) OptionsNumberErrorMessage(*bad);

    GameOptions reread;
    if (ReadOptionsText(BuildOptionsFile(options), reread)) std::abort();
    for (std::uint8_t* flag : {&options.SoundCard, &options.MusicOn, &options.GraphicsOn, &options.AutoSaveOn,
                               &options.DynamicHelpOn}) {
        *flag = *flag != 0 ? 1 : 0;
    }
    options.AutoStepOn = 0;  // never in the file
    if (!(reread == options)) std::abort();
    return 0;
}
