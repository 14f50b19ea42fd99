// Small JPEGs made on the spot with libjpeg-turbo's encoder, and helpers to
// damage them where a test needs it.
#pragma once

#include <turbojpeg.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tg::testing {

// A smooth gradient, so that JPEG keeps it close to what went in.
inline std::vector<std::uint8_t> GradientPixels(int width, int height, int channels) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                pixels.push_back(static_cast<std::uint8_t>(40 + (x * 150) / width + c * 30 + (y * 20) / height));
            }
        }
    }
    return pixels;
}

struct SampleRecipe {
    int Width = 16;
    int Height = 16;
    int Subsampling = TJSAMP_444;
    int PixelFormat = TJPF_RGB;  // TJPF_GRAY and TJPF_CMYK give those colour spaces
    int Flags = 0;               // TJFLAG_PROGRESSIVE for a progressive file
};

inline int Channels(int pixelFormat) { return tjPixelSize[pixelFormat]; }

inline std::vector<std::uint8_t> MakeJpeg(const SampleRecipe& recipe) {
    const std::vector<std::uint8_t> pixels = GradientPixels(recipe.Width, recipe.Height, Channels(recipe.PixelFormat));
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int failed = tjCompress2(handle, pixels.data(), recipe.Width, 0, recipe.Height, recipe.PixelFormat, &out,
                                   &outSize, recipe.Subsampling, 95, recipe.Flags);
    std::vector<std::uint8_t> jpeg;
    if (!failed) jpeg.assign(out, out + outSize);
    tjFree(out);
    tjDestroy(handle);
    if (failed) throw std::runtime_error("the test encoder failed");
    return jpeg;
}

// Offset of the first marker FF `code` (0xC0 is the baseline frame header,
// 0xC2 the progressive one, 0xDA the start of scan), or npos.
inline std::size_t FindMarker(const std::vector<std::uint8_t>& jpeg, std::uint8_t code) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
    }
    return static_cast<std::size_t>(-1);
}

// The frame header is FF C0, length (2), precision (1), height (2), width (2),
// component count (1), then three bytes per component.
inline void SetFrameSize(std::vector<std::uint8_t>& jpeg, int width, int height) {
    const std::size_t frame = FindMarker(jpeg, 0xC0);
    jpeg.at(frame + 5) = static_cast<std::uint8_t>(height >> 8);
    jpeg.at(frame + 6) = static_cast<std::uint8_t>(height & 0xFF);
    jpeg.at(frame + 7) = static_cast<std::uint8_t>(width >> 8);
    jpeg.at(frame + 8) = static_cast<std::uint8_t>(width & 0xFF);
}

}  // namespace tg::testing
