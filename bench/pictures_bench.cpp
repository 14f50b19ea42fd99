// Timings of the background pictures: all ten from the embedded bytes to the
// QImages the windows draw, at ratio 1, 2 and 1.5, and the same through the
// bare decoder.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QResource>

#include <cstdlib>
#include <span>
#include <vector>

#include "ui/pictures/jpeg_decoder.h"
#include "ui/pictures/picture_loader.h"

namespace {

using namespace tg;

// What the game does when it needs all its pictures: resource, decode, QImage.
void LoadAllPictures(benchmark::State& state) {
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (const Picture picture : AllPictures) {
            const PictureLoad load = LoadPicture(picture);
            if (!load.Ok()) std::abort();
            pixels += load.Image.width() * load.Image.height();
            benchmark::DoNotOptimize(load.Image.constBits());
        }
    }
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(LoadAllPictures)->Unit(benchmark::kMillisecond);

// What a window gets on a screen of this pixel ratio (argument: ratio x 100):
// at 1 the single pictures, at 2 the double ones, at 1.5 the double ones
// smoothly scaled.
void LoadAllPicturesAtRatio(benchmark::State& state) {
    const qreal ratio = static_cast<qreal>(state.range(0)) / 100;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (const Picture picture : AllPictures) {
            const PictureLoad load = LoadPictureAtRatio(picture, ratio);
            if (!load.Ok()) std::abort();
            pixels += load.Image.width() * load.Image.height();
            benchmark::DoNotOptimize(load.Image.constBits());
        }
    }
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(LoadAllPicturesAtRatio)->Arg(100)->Arg(200)->Arg(150)->Unit(benchmark::kMillisecond);

// The decoder alone, on bytes already in hand.
void DecodeAllPicturesToRgb(benchmark::State& state) {
    std::vector<QByteArray> files;
    for (const Picture picture : AllPictures) {
        files.push_back(QResource(PictureResourcePath(picture)).uncompressedData());
    }
    for (auto _ : state) {
        for (const QByteArray& file : files) {
            const auto* data = reinterpret_cast<const std::uint8_t*>(file.constData());
            const JpegDecodeResult result = DecodeJpeg(std::span(data, static_cast<std::size_t>(file.size())));
            if (!result.Ok()) std::abort();
            benchmark::DoNotOptimize(result.Image.Bytes.data());
        }
    }
}
BENCHMARK(DecodeAllPicturesToRgb)->Unit(benchmark::kMillisecond);

}  // namespace
