// One full repaint of the game screen into its back buffer: the background,
// header, treasury, four enterprises and ten graphs. The goal is well under
// 2 ms.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "sim/new_game.h"
#include "ui/game_screen/game_screen_painter.h"

namespace {

tg::TSity BusyTown() {
    tg::TSity city;
    tg::EnterpriseNameList names;
    tg::PolicyFields fields(city);
    tg::InitNewGame(city, names, fields);
    city.CityName = "Иван-град";
    city.Year = 1937;
    city.Finance = -120;
    city.DebtTimer = 14;
    city.Enterprises = {{"Пекарня", 40, 1921, 20}, {"Такси \"Бриз\"", -35, 1925, 8},
                        {"ЗАО Уран", 1250, 1930, 60}, {"Сталеплавильня", 480, 1934, 44}};
    city.EnterpriseCount = 4;
    for (std::size_t s = 0; s < tg::HistoryCount; ++s)
        for (std::size_t k = 1; k <= 12; ++k)
            city.History[s][k] = static_cast<std::int32_t>((s + 1) * (k * 37 % 11) * 13);
    return city;
}

// A stand-in for the stage picture: any opaque 800 x 600 picture costs the same.
QImage Background(QImage::Format format) {
    QImage picture(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return picture.convertToFormat(format);
}

void RepaintGameScreen(benchmark::State& state, QImage::Format pictureFormat) {
    const tg::TSity city = BusyTown();
    const QImage picture = Background(pictureFormat);
    QImage buffer(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&buffer);
        tg::ui::PaintGameScreen(painter, picture, city);
        painter.end();
        benchmark::DoNotOptimize(buffer.constBits());
    }
}

// The picture kept in the buffer's own format, as the window should keep it.
void BM_GameScreenFullRepaint(benchmark::State& state) { RepaintGameScreen(state, QImage::Format_RGB32); }
// The picture as the decoder hands it over, converted on every draw.
void BM_GameScreenFullRepaintRgb888Picture(benchmark::State& state) {
    RepaintGameScreen(state, QImage::Format_RGB888);
}

BENCHMARK(BM_GameScreenFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameScreenFullRepaintRgb888Picture)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
