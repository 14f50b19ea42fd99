/*
 * Reads the command line twice with the same option definitions. AnswerWithoutDisplay works on the
 * raw argv and either gives an exit code (usage, version, no display) or lets the start go on.
 * ParseCommandLine works later on the arguments Qt has left, so whatever is still unknown there is
 * an error for the player. Each call builds its own parser and Options.
 */
#include "ui/app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tg::ui {
namespace {

const QString Description = QStringLiteral(
    "Тихоград, a city-management game: found a village in 1900 and govern it\n"
    "month by month until 2025.\n"
    "\n"
    "The game keeps its files (options, high scores, saves, help text, music and\n"
    "the manual Help.html) in $XDG_DATA_HOME/tikhograd (~/.local/share/tikhograd),\n"
    "which it creates and fills with the files that come with the game; a newer\n"
    "version's files replace the older ones there unless the player changed them.\n"
    "F1 in any window opens the manual.\n"
    "\n"
    "With a hall of fame's address (--hall, or the first line of Hall.txt in the\n"
    "game folder), the end of a finished game offers to send its record file and\n"
    "journal there; tikhograd-sim --submit sends them later.\n"
    "\n"
    "Qt's standard options (-platform, -display, -style, ...) are accepted too.");

// The same objects are added to the parser and later passed to isSet, so no option name is spelled
// twice. Parsing only records Help and Version; AnswerWithoutDisplay acts on them.
struct Options {
    QCommandLineOption Here{QStringLiteral("here"), QStringLiteral("Play in the current directory instead.")};
    QCommandLineOption Manual{QStringLiteral("manual"),
                              QStringLiteral("Open the manual in the desktop's browser, then end.")};
    QCommandLineOption Hall{QStringLiteral("hall"),
                            QStringLiteral("Offer finished games to the hall of fame at <url> (http:// or https://); "
                                           "it takes the place of Hall.txt."),
                            QStringLiteral("url")};
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print this text.")};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Print the version.")};
};

// "-here" is read as "--here", the way Qt reads its own "-platform".
void SetUp(QCommandLineParser& parser, const Options& o) {
    // By default the parser would split "-here" into the short options h, e, r and e, and the
    // first of them would ask for the help.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(Description);
    parser.addOptions({o.Here, o.Manual, o.Hall, o.Help, o.Version});
}

// Whether Qt may find a screen: one is named in the environment, or the
// command line chooses a platform or display of its own.
bool DisplayMayExist(int argc, char** argv) {
    // An empty variable counts as not set. Only the naming is checked, not whether the display
    // answers.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Matches "-platform x" and "-platform=x", but not "-platforms": what follows the option's
        // name there is "s", not "=".
        for (const std::string_view option : {"-platform", "--platform", "-display", "--display"})
            if (word == option || (word.starts_with(option) && word.substr(option.size()).starts_with("=")))
                return true;
    }
    return false;
}

// argv[0] stays in the list because the parser takes the first entry for the program's name and
// skips it.
QStringList Arguments(int argc, char** argv) {
    QStringList list;
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    return list;
}

}  // namespace

std::optional<int> AnswerWithoutDisplay(int argc, char** argv) {
    QCommandLineParser parser;
    const Options o;
    SetUp(parser, o);
    // Qt's options are unknown here and that is no error yet: they are
    // checked once the QApplication has taken its own.
    parser.parse(Arguments(argc, argv));
    // Help comes before version, so with both switches only the usage is printed; both come before
    // the display check, so either works without a screen.
    if (parser.isSet(o.Help)) {
        // The usage names the program after the application object's first
        // argument: the program's name, not the path it was started by.
        char name[] = "tikhograd";
        // QCoreApplication goes on using the count and the array after its constructor, so both
        // are locals declared before it and outlive it.
        char* nameOnly[] = {name, nullptr};
        int one = 1;
        QCoreApplication core(one, nameOnly);
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(o.Version)) {
        std::fputs("Тихоград " TG_VERSION "\n", stdout);
        return 0;
    }
    if (!DisplayMayExist(argc, argv)) {
        // Qt would end the program with an abort of its own.
        std::fputs("tikhograd: there is no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set "
                   "(start it on a desktop, or name one with -display or -platform)\n",
                   stderr);
        return 1;
    }
    return std::nullopt;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const Options o;
    SetUp(parser, o);
    CommandLine line;
    // On this error and the next one the switches keep their defaults, so a caller has to look at
    // Error before using them.
    if (!parser.parse(arguments)) {
        line.Error = parser.errorText();
        return line;
    }
    if (!parser.positionalArguments().isEmpty()) {
        line.Error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
        return line;
    }
    line.Here = parser.isSet(o.Here);
    line.Manual = parser.isSet(o.Manual);
    if (parser.isSet(o.Hall)) {
        // A bad address leaves Hall empty and sets Error, though Here and Manual are already
        // filled in.
        auto hall = submit::ParseHallAddress(parser.value(o.Hall).toStdString());
        if (hall) line.Hall = std::move(*hall);
        else line.Error = QStringLiteral("--hall: ") + QString::fromStdString(hall.Problem().Text);
    }
    return line;
}

// TG_VERSION is a string literal from the build, joined to the text at compile time.
std::string ProgramNameAndVersion() { return "tikhograd " TG_VERSION; }

}  // namespace tg::ui
