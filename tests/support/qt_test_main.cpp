// main() for test suites that need widgets: one QApplication, offscreen.
#include <QApplication>

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/temp_folder.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Without a runtime folder Qt makes one under the temporary folder and
    // leaves it there: the suite gets one of its own, gone with it.
    std::optional<tg::test::TempFolder> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace("tg-runtime-");
        qputenv("XDG_RUNTIME_DIR", runtime->Path().c_str());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
