// Paints the game screen of a new village and of a town in the middle of a
// game over the stage pictures, with the spin fields and the auto-turn box
// on top, and writes PNGs for a look at where everything lands:
//   game_screen_preview <output folder>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

#include "sim/new_game.h"
#include "ui/game_screen/game_screen_controls.h"
#include "ui/game_screen/game_screen_painter.h"

namespace {

using namespace tg;

void SetSeries(TSity& city, HistoryIndex series, std::initializer_list<std::int32_t> months) {
    std::size_t k = 1;
    for (std::int32_t v : months) city.History[series][k++] = v;
}

// A town of the 1930s in debt, with four enterprises and lively graphs.
void MakeMidGame(TSity& city) {
    city.CityName = "Светлогорск-на-Оби";  // 18 characters, the longest name there is
    city.Year = 1937;
    city.Finance = -120;
    city.DebtTimer = 14;
    city.Enterprises = {{"Завод мясоизделий", 140, 1921, 20}, {"Такси \"Бриз\"", -35, 1925, 8},
                        {"Космопорт \"Ангел\"", 1250, 1930, 60}, {"ЗАО ПромНефть", 480, 1934, 44}};
    city.EnterpriseCount = 4;
    SetSeries(city, HistPopulation, {1210, 1250, 1302, 1290, 1350, 1420, 1415, 1460, 1510, 1498, 1560, 1602});
    SetSeries(city, HistUrban, {400, 420, 450, 455, 480, 510, 530, 560, 600, 610, 650, 700});
    SetSeries(city, HistCrime, {60, 58, 55, 57, 50, 46, 44, 45, 41, 38, 36, 35});
    SetSeries(city, HistPolice, {10, 12, 12, 14, 15, 15, 18, 20, 21, 22, 24, 25});
    SetSeries(city, HistScience, {800, 900, 950, 1100, 1180, 1300, 1420, 1500, 1650, 1800, 1900, 2000});
    SetSeries(city, HistSport, {5, 9, 14, 20, 18, 25, 30, 28, 35, 40, 46, 50});
    SetSeries(city, HistMedicine, {30, 29, 27, 26, 25, 22, 20, 18, 15, 13, 11, 10});
    SetSeries(city, HistCulture, {0, 0, 3, 5, 8, 12, 15, 20, 24, 30, 35, 40});
    SetSeries(city, HistCorruption, {20, 19, 19, 17, 16, 15, 14, 14, 12, 11, 10, 10});
    SetSeries(city, HistFood, {500, 900, 1500, 2600, 3000, 2400, 1800, 1200, 700, 600, 1800, 3000});
}

// A city of towers late in the game: values of four to six digits, and a
// food stock gone deep below zero.
void MakeLateGame(TSity& city) {
    MakeMidGame(city);
    city.CityName = "Иван-град";
    city.Year = 2011;
    city.Finance = 1234567;
    city.DebtTimer = 0;
    SetSeries(city, HistPopulation, {98000, 99500, 101000, 103500, 106000, 108000, 111000, 113500, 116000, 118500, 121000, 123456});
    SetSeries(city, HistUrban, {90000, 91000, 92500, 94000, 95000, 96500, 98000, 99000, 99500, 99800, 99900, 99999});
    SetSeries(city, HistScience, {9000, 9300, 9800, 10100, 10400, 10800, 11100, 11400, 11700, 12000, 12200, 12345});
    SetSeries(city, HistCulture, {800, 820, 850, 870, 900, 930, 950, 970, 980, 990, 995, 1000});
    SetSeries(city, HistFood, {40000, 30000, 20000, 10000, 0, -10000, -20000, -40000, -60000, -80000, -90000, -99999});
}

QImage Screen(const QImage& picture, const TSity& city, PolicyFields& fields, bool withControls) {
    QImage buffer(800, 600, QImage::Format_RGB32);
    {
        QPainter painter(&buffer);
        tg::ui::PaintGameScreen(painter, picture.convertToFormat(QImage::Format_RGB32), city);
    }
    if (!withControls) return buffer;
    QLabel window;
    window.setFixedSize(800, 600);
    window.setPixmap(QPixmap::fromImage(buffer));
    const auto controls = tg::ui::CreateGameScreenControls(window, fields);
    controls.AutoTurnBox->setChecked(true);
    window.show();
    return window.grab().toImage();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QDir pictures(QStringLiteral(TG_PICTURES_DIR));

    TSity city;
    EnterpriseNameList names;
    PolicyFields fields(city);
    InitNewGame(city, names, fields);
    city.CityName = "Иван-град";
    TSity town = city;
    MakeMidGame(town);
    TSity metropolis = city;
    MakeLateGame(metropolis);
    fields.Tax(0).Type("6");   // a pending rise: red
    fields.Tax(2).Type("1");   // a pending cut: blue

    struct Shot { const char* picture; const TSity* state; const char* name; bool controls; };
    const Shot shots[] = {
        {"stage0.jpg", &city, "game_screen_new.png", true},
        {"stage0.jpg", &city, "game_screen_new_painted_only.png", false},
        {"stage2.jpg", &town, "game_screen_mid.png", true},
        {"stage2.jpg", &town, "game_screen_mid_painted_only.png", false},
        {"stage3.jpg", &metropolis, "game_screen_late_painted_only.png", false},
    };
    for (const Shot& shot : shots) {
        const QImage picture(pictures.filePath(QString::fromLatin1(shot.picture)));
        if (picture.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", shot.picture);
            return 1;
        }
        const QString path = out.filePath(QString::fromLatin1(shot.name));
        if (!Screen(picture, *shot.state, fields, shot.controls).save(path)) return 1;
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
