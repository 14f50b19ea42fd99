// The JPEG decoder on arbitrary bytes: it must never crash, and whatever it
// accepts must be a whole picture of a size it allows.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ui/pictures/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tg;
    const JpegDecodeResult result = DecodeJpeg(std::span(data, size));
    if (!result.Ok()) {
        if (result.Message.empty() || !result.Image.Bytes.empty()) std::abort();
        return 0;
    }
    const RgbImage& image = result.Image;
    if (image.Width < 1 || image.Width > MaxJpegSide || image.Height < 1 || image.Height > MaxJpegSide) std::abort();
    if (image.Bytes.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 3) {
        std::abort();
    }
    return 0;
}
