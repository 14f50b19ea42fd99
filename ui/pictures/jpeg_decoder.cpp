// The TurboJPEG interface of libjpeg-turbo reports errors through return
// codes, so no setjmp/longjmp crosses our code, and a decoder handle is the
// only resource to release.
#include "ui/pictures/jpeg_decoder.h"

#include <bit>

#include <turbojpeg.h>

#include <memory>
#include <new>

namespace tg {
namespace {

using Status = JpegOutcome::Status;

struct HandleCloser {
    void operator()(void* handle) const noexcept { tjDestroy(handle); }
};
using DecompressorHandle = std::unique_ptr<void, HandleCloser>;

JpegOutcome Failure(Status state, std::string message) { return {state, std::move(message)}; }

// The library's last message for this handle (or for the failed creation of
// one, with a null handle).
std::string LibraryMessage(void* handle) {
    const char* text = tjGetErrorStr2(handle);
    return text && *text ? text : "причина неизвестна";
}

JpegOutcome Unreadable(const std::string& why) {
    return Failure(Status::Unreadable, "Картинка повреждена или это не JPEG: " + why + ".");
}

JpegOutcome OutOfMemory() { return Failure(Status::OutOfMemory, "Не хватает памяти для картинки."); }

JpegOutcome TooLarge(int width, int height) {
    const std::string most = std::to_string(MaxJpegSide);
    return Failure(Status::TooLarge, "Размер картинки невозможен: " + std::to_string(width) + " × " +
                                         std::to_string(height) + " точек (допустимо не больше " + most + " × " +
                                         most + ").");
}

// A truncated picture is only a warning to libjpeg-turbo, which would hand back
// the part it could read over whatever the buffer held. We never show that.
JpegOutcome FailedDecoding(void* handle) {
    if (tjGetErrorCode(handle) != TJERR_WARNING) return Unreadable(LibraryMessage(handle));
    return Failure(Status::Incomplete, "Картинка обрезана или повреждена: " + LibraryMessage(handle) + ".");
}

}  // namespace

JpegOutcome DecodeJpegInto(std::span<const std::uint8_t> bytes,
                           const std::function<RgbRows(int width, int height)>& allocate, JpegPixels pixels) {
    if (bytes.empty()) return Failure(Status::Empty, "Картинка пуста: в ней нет ни одного байта.");

    DecompressorHandle handle(tjInitDecompress());
    if (!handle) return Unreadable(LibraryMessage(nullptr));
    const auto size = static_cast<unsigned long>(bytes.size());

    // Whatever goes wrong before the first pixel leaves nothing to show, be
    // it a fatal error or a file that ends in its headers.
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), size, &width, &height, &subsampling, &colourspace) != 0) {
        return Unreadable(LibraryMessage(handle.get()));
    }
    // Tables without a frame (or a file cut off before its frame) read as a
    // successful 0 x 0 header.
    if (width <= 0 || height <= 0) return Unreadable("в файле нет самого изображения");
    if (width > MaxJpegSide || height > MaxJpegSide) return TooLarge(width, height);

    const RgbRows rows = allocate(width, height);
    if (!rows.First) return OutOfMemory();
    // Stop at the first warning: the picture is thrown away anyway. Limiting
    // the progressive scans keeps a hostile file from taking minutes.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    // The library fills the unused byte of a 32-bit pixel with 0xFF.
    const bool littleEndian = std::endian::native == std::endian::little;
    const int format = pixels == JpegPixels::Rgb ? TJPF_RGB : littleEndian ? TJPF_BGRX : TJPF_XRGB;
    if (tjDecompress2(handle.get(), bytes.data(), size, rows.First, width, static_cast<int>(rows.RowBytes), height,
                      format, flags) != 0) {
        return FailedDecoding(handle.get());
    }
    return {Status::Decoded, {}};
}

JpegDecodeResult DecodeJpeg(std::span<const std::uint8_t> bytes) {
    RgbImage image;
    const auto allocate = [&image](int width, int height) -> RgbRows {
        try {
            image.Bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        } catch (const std::bad_alloc&) {
            return {};
        }
        image.Width = width;
        image.Height = height;
        return {image.Bytes.data(), static_cast<std::size_t>(width) * 3};
    };
    JpegDecodeResult result{DecodeJpegInto(bytes, allocate), {}};
    if (result.Ok()) result.Image = std::move(image);
    return result;
}

}  // namespace tg
