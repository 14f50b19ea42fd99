/*
 * Encodes small JPEGs in memory, decodes them and checks either the pixels or the way they are
 * refused. The refusal tests cut a good sample short, overwrite header bytes or pixel data, or
 * rewrite the size in its frame header, so that one thing is wrong with an otherwise good file.
 * Most go through Decode, which returns the picture in a buffer of its own. DecodeJpegInto is used
 * where the callback that supplies the rows matters: whether it is called, what size it is given
 * and what happens when it has no room.
 */
#include "ui/pictures/jpeg_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "tests/ui/jpeg_samples.h"

namespace tg {
namespace {

using ::testing::HasSubstr;
using Status = JpegOutcome::Status;
using testing::FindMarker;
using testing::MakeJpeg;
using testing::SampleRecipe;

JpegDecodeResult Decode(const std::vector<std::uint8_t>& bytes) { return DecodeJpeg(bytes); }

// The size must not exceed bytes.size(), as the iterator arithmetic is unchecked.
std::vector<std::uint8_t> Prefix(const std::vector<std::uint8_t>& bytes, std::size_t size) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
}

// A refusal must carry a message and no pixels at all, so a caller that overlooks the status still
// has no half-decoded picture to show.
void ExpectRefused(const JpegDecodeResult& result, Status state) {
    EXPECT_EQ(result.State, state);
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.Message.empty());
    EXPECT_TRUE(result.Image.Bytes.empty());
    EXPECT_EQ(result.Image.Width, 0);
}

TEST(JpegDecoder, DecodesATinyPictureCloseToWhatWentIn) {
    const SampleRecipe recipe{.Width = 5, .Height = 3};
    const JpegDecodeResult result = Decode(MakeJpeg(recipe));
    ASSERT_TRUE(result.Ok()) << result.Message;
    EXPECT_TRUE(result.Message.empty());
    EXPECT_EQ(result.Image.Width, 5);
    EXPECT_EQ(result.Image.Height, 3);
    // The same gradient MakeJpeg encodes for this recipe, whose default format is RGB: 5 × 3 × 3 =
    // 45 bytes.
    const auto source = testing::GradientPixels(5, 3, 3);
    ASSERT_EQ(result.Image.Bytes.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        // JPEG is lossy, so the bytes are only near the source; the default 4:4:4 sampling keeps
        // colour at full resolution.
        EXPECT_NEAR(result.Image.Bytes[i], source[i], 6) << "byte " << i;
    }
}

TEST(JpegDecoder, DecodesEveryCommonKindIntoRgb) {
    // No side is a multiple of 8, so each picture ends in partly filled blocks on the right and at
    // the bottom, which the decoder has to crop.
    const SampleRecipe kinds[] = {
        {.Width = 1, .Height = 1},
        {.Width = 17, .Height = 9, .Subsampling = TJSAMP_420},
        {.Width = 33, .Height = 5, .Subsampling = TJSAMP_422},
        {.Width = 20, .Height = 30, .Subsampling = TJSAMP_420, .Flags = TJFLAG_PROGRESSIVE},
        {.Width = 7, .Height = 11, .Subsampling = TJSAMP_GRAY, .PixelFormat = TJPF_GRAY},
    };
    for (const SampleRecipe& recipe : kinds) {
        const JpegDecodeResult result = Decode(MakeJpeg(recipe));
        ASSERT_TRUE(result.Ok()) << recipe.Width << "x" << recipe.Height << ": " << result.Message;
        EXPECT_EQ(result.Image.Width, recipe.Width);
        EXPECT_EQ(result.Image.Height, recipe.Height);
        // Three bytes a pixel without row padding, for the grey picture too: 17 × 9 gives 459.
        EXPECT_EQ(result.Image.Bytes.size(), static_cast<std::size_t>(recipe.Width * recipe.Height * 3));
    }
}

TEST(JpegDecoder, GreyPicturesComeOutWithThreeEqualChannels) {
    const JpegDecodeResult result =
        Decode(MakeJpeg({.Width = 8, .Height = 8, .Subsampling = TJSAMP_GRAY, .PixelFormat = TJPF_GRAY}));
    ASSERT_TRUE(result.Ok()) << result.Message;
    for (std::size_t i = 0; i < result.Image.Bytes.size(); i += 3) {
        EXPECT_EQ(result.Image.Bytes[i], result.Image.Bytes[i + 1]);
        EXPECT_EQ(result.Image.Bytes[i], result.Image.Bytes[i + 2]);
    }
}

TEST(JpegDecoder, RefusesEmptyInput) {
    ExpectRefused(DecodeJpeg({}), Status::Empty);
}

TEST(JpegDecoder, RefusesRandomBytes) {
    // The fixed seed gives the same bytes on every run. One generator serves all sizes, so adding
    // or reordering a size changes the bytes of those after it.
    std::mt19937 random(20250101);
    for (const std::size_t size : {1u, 2u, 16u, 1000u, 65536u}) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        ExpectRefused(Decode(bytes), Status::Unreadable);
    }
}

TEST(JpegDecoder, RefusesAPictureCutShortInItsHeaders) {
    const auto jpeg = MakeJpeg({.Width = 64, .Height = 48, .Subsampling = TJSAMP_420});
    const std::size_t scan = FindMarker(jpeg, 0xDA);
    // A cut at scan leaves out the scan header altogether; scan + 5 keeps its marker, length and
    // component count but not the component list.
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{20}, scan, scan + 5}) {
        SCOPED_TRACE(size);
        ExpectRefused(Decode(Prefix(jpeg, size)), Status::Unreadable);
    }
}

// libjpeg-turbo only warns when the data runs out in the middle of the
// pixels; the rows it never got must not reach the screen.
TEST(JpegDecoder, RefusesAPictureCutShortInItsPixels) {
    const auto jpeg = MakeJpeg({.Width = 64, .Height = 48, .Subsampling = TJSAMP_420});
    const std::size_t scan = FindMarker(jpeg, 0xDA);
    ASSERT_LT(scan + 40, jpeg.size());
    // The scan header of a three-component file takes 14 bytes, so scan + 40 stops 26 bytes into
    // the pixel data. The last cut loses only the two-byte end marker and one byte before it.
    for (const std::size_t size : {scan + 40, (scan + jpeg.size()) / 2, jpeg.size() - 10, jpeg.size() - 3}) {
        SCOPED_TRACE(size);
        const JpegDecodeResult result = Decode(Prefix(jpeg, size));
        ExpectRefused(result, Status::Incomplete);
        EXPECT_THAT(result.Message, HasSubstr("обрезана"));
    }
}

TEST(JpegDecoder, RefusesAPictureWithoutItsEndMarker) {
    const auto jpeg = MakeJpeg({.Width = 64, .Height = 48});
    // Makes sure the file ends in FF D9, so that the first cut below drops the whole marker and
    // the second leaves a lone FF. The pixel data is complete in both.
    ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    ASSERT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    ExpectRefused(Decode(Prefix(jpeg, jpeg.size() - 2)), Status::Incomplete);
    ExpectRefused(Decode(Prefix(jpeg, jpeg.size() - 1)), Status::Incomplete);
}

// Each case changes one byte of the headers: where, counted from a marker, and to what.
struct HeaderDamage {
    const char* What;
    std::uint8_t Marker;
    // Counted from the marker's FF byte: 1 is the marker code, 2 and 3 the segment length, 4 the
    // first byte after it.
    std::size_t Offset;
    std::uint8_t Value;
};

TEST(JpegDecoder, RefusesDamagedHeaders) {
    // In the frame header, offset 4 is the sample precision, 9 the component count and 12 the
    // first component's quantisation table. In the scan header, 5 is the first component's id and
    // 6 its Huffman tables, DC in the high four bits and AC in the low. An FF in the high length
    // byte claims at least 65280 bytes.
    const HeaderDamage cases[] = {
        {"no start-of-image marker", 0xD8, 1, 0x00},
        {"12-bit samples", 0xC0, 4, 12},
        {"zero components", 0xC0, 9, 0},
        {"an undefined quantisation table", 0xC0, 12, 3},
        {"a frame header longer than the file", 0xC0, 2, 0xFF},
        {"a scan of a component that is not there", 0xDA, 5, 9},
        {"an undefined Huffman table", 0xDA, 6, 0x33},
    };
    const auto jpeg = MakeJpeg({.Width = 16, .Height = 16});
    for (const HeaderDamage& damage : cases) {
        SCOPED_TRACE(damage.What);
        auto bytes = jpeg;
        const std::size_t marker = FindMarker(bytes, damage.Marker);
        ASSERT_LT(marker, bytes.size());
        bytes.at(marker + damage.Offset) = damage.Value;
        const JpegDecodeResult result = Decode(bytes);
        // The exact status is left open, since the damage differs from case to case; only success
        // or an empty message is wrong.
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.State, Status::Decoded);
        EXPECT_FALSE(result.Message.empty());
    }
}

// 65500 is the largest side libjpeg-turbo itself reads.
TEST(JpegDecoder, RefusesAbsurdSizesBeforeAllocating) {
    // As RGB, 20000 × 30000 would need 1.8 GB. The last two sizes break the limit on one side
    // only, so width and height must each be checked.
    const struct {
        int Width, Height;
    } sizes[] = {{65500, 65500}, {20000, 30000}, {MaxJpegSide + 1, 16}, {16, MaxJpegSide + 1}};
    for (const auto& size : sizes) {
        auto jpeg = MakeJpeg({.Width = 16, .Height = 16});
        testing::SetFrameSize(jpeg, size.Width, size.Height);
        bool allocated = false;
        // If the callback were reached, its empty RgbRows would give OutOfMemory, so the TooLarge
        // below also shows that the size check comes first.
        const JpegOutcome outcome = DecodeJpegInto(jpeg, [&allocated](int, int) {
            allocated = true;
            return RgbRows{};
        });
        EXPECT_FALSE(allocated);
        EXPECT_EQ(outcome.State, Status::TooLarge);
        EXPECT_THAT(outcome.Message, HasSubstr(std::to_string(size.Width) + " × " + std::to_string(size.Height)));
        ExpectRefused(Decode(jpeg), Status::TooLarge);
    }
}

TEST(JpegDecoder, RefusesAnEmptyFrame) {
    auto jpeg = MakeJpeg({.Width = 16, .Height = 16});
    // Only the height is zero; the pixel data is still there, yet the frame counts as Unreadable
    // and not as Incomplete.
    testing::SetFrameSize(jpeg, 16, 0);
    ExpectRefused(Decode(jpeg), Status::Unreadable);
}

// The largest allowed side passes the size check; the 16 rows of data that
// follow are far too few for it, so the picture is still refused.
TEST(JpegDecoder, AcceptsTheLargestSideUpToTheData) {
    auto jpeg = MakeJpeg({.Width = 16, .Height = 16});
    // Only the width grows. Incomplete proves that the limit itself is allowed; TooLarge here
    // would mean the check had become exclusive.
    testing::SetFrameSize(jpeg, MaxJpegSide, 16);
    ExpectRefused(Decode(jpeg), Status::Incomplete);
}

TEST(JpegDecoder, RefusesColourSpacesItCannotTurnIntoRgb) {
    // The file is whole and well formed, so Unreadable also covers pictures whose four channels
    // cannot be converted.
    const auto jpeg = MakeJpeg({.Width = 8, .Height = 8, .PixelFormat = TJPF_CMYK});
    ExpectRefused(Decode(jpeg), Status::Unreadable);
}

TEST(JpegDecoder, RefusesJunkAfterAValidStart) {
    auto jpeg = MakeJpeg({.Width = 32, .Height = 32});
    const std::size_t scan = FindMarker(jpeg, 0xDA);
    // Starts past the 14-byte scan header, so the headers stay valid while the remaining pixel
    // data and the end marker are lost.
    for (std::size_t i = scan + 20; i < jpeg.size(); ++i) jpeg[i] = 0xFF;
    EXPECT_FALSE(Decode(jpeg).Ok());
}

// Rows padded to four bytes, as in a QImage: the pixels land in each row and
// the padding stays as it was.
TEST(JpegDecoder, DecodesIntoTheCallersPaddedRows) {
    const auto jpeg = MakeJpeg({.Width = 5, .Height = 4, .Subsampling = TJSAMP_420});
    const JpegDecodeResult plain = Decode(jpeg);
    ASSERT_TRUE(plain.Ok()) << plain.Message;

    // Five RGB pixels take 15 bytes, so each row has one byte of padding.
    constexpr std::size_t rowBytes = 16;
    std::vector<std::uint8_t> rows(rowBytes * 4, 0xAB);
    const JpegOutcome outcome = DecodeJpegInto(jpeg, [&rows](int width, int height) {
        EXPECT_EQ(width, 5);
        EXPECT_EQ(height, 4);
        return RgbRows{rows.data(), rowBytes};
    });
    ASSERT_TRUE(outcome.Ok()) << outcome.Message;
    for (std::size_t y = 0; y < 4; ++y) {
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Row 2, byte 4 is compared with byte 34 of the unpadded picture and lies at byte 36
            // here. Byte 15 of each row must still hold the fill value.
            const std::uint8_t expected = i < 15 ? plain.Image.Bytes[y * 15 + i] : 0xAB;
            EXPECT_EQ(rows[y * rowBytes + i], expected) << "row " << y << " byte " << i;
        }
    }
}

TEST(JpegDecoder, ReportsNoRoomForThePixels) {
    // Empty rows are how a callback says it could not allocate; the decoder must turn that into a
    // status with a message.
    const JpegOutcome outcome = DecodeJpegInto(MakeJpeg({}), [](int, int) { return RgbRows{}; });
    EXPECT_EQ(outcome.State, Status::OutOfMemory);
    EXPECT_FALSE(outcome.Message.empty());
}

}  // namespace
}  // namespace tg
