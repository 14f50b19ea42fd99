// Turning the bytes of a JPEG picture into plain RGB pixels. No Qt here: the
// fuzzers and the tests use this without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tg {

// Our pictures are at most 800 x 600; anything this large is a damaged or
// hostile header, and is refused before a single pixel is allocated.
inline constexpr int MaxJpegSide = 8192;

struct JpegOutcome {
    enum class Status {
        Decoded,
        Empty,        // no bytes at all
        TooLarge,     // a side over MaxJpegSide
        OutOfMemory,  // no room for the pixels
        Unreadable,   // not a JPEG, or the library gave up on it
        Incomplete,   // the library only warned (cut short or damaged data): a half-drawn picture
    };
    Status State = Status::Unreadable;
    std::string Message;  // what is wrong (Russian, UTF-8, with the library's own words); empty when Decoded

    bool Ok() const { return State == Status::Decoded; }
};

// Where the pixels go: Height rows of Width * 3 bytes (R, G, B), or of
// Width * 4 for 32-bit pixels, RowBytes apart. A null First means there was
// no memory for them.
struct RgbRows {
    std::uint8_t* First = nullptr;
    std::size_t RowBytes = 0;  // at least Width * 3 (or 4)
};

// How a pixel is laid out in the rows: three bytes R, G, B; or one 32-bit
// word 0xFFRRGGBB in the machine's byte order (Qt's RGB32), which the
// screen takes without a conversion.
enum class JpegPixels : std::uint8_t { Rgb, Rgb32 };

// Reads the header, checks the size, asks `allocate(width, height)` for the
// rows, and decodes into them. Decoding straight into the caller's buffer (a
// QImage's, say) spares a second copy of every picture. On any failure after
// `allocate` the rows hold a partial picture, which the caller must throw away.
// Never throws for bad input and never crashes on it: anything that is not a
// complete, undamaged JPEG is an error.
JpegOutcome DecodeJpegInto(std::span<const std::uint8_t> bytes,
                           const std::function<RgbRows(int width, int height)>& allocate,
                           JpegPixels pixels = JpegPixels::Rgb);

// Rows top to bottom, three bytes (R, G, B) per pixel, no padding between rows.
struct RgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Bytes;  // Width * Height * 3
};

struct JpegDecodeResult : JpegOutcome {
    RgbImage Image;  // filled only when Decoded
};

// The same into a picture of its own.
JpegDecodeResult DecodeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace tg
