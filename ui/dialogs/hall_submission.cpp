/*
 * Offers to send a finished game's record and journal to a hall of fame, sends them and shows the
 * answer. Both files are read whole before anything is sent, so a failed read ends the offer with
 * an error box. The sending runs on a worker thread while a modal box keeps this thread's event
 * loop turning. The worker posts its answer to that loop, so only the calling thread touches the
 * result.
 */
#include "ui/dialogs/hall_submission.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressDialog>

#include <optional>
#include <thread>

#include "storage/file_read.h"
#include "submit/hall_module.h"

namespace tg::ui {
namespace {

// A busy box the player cannot close: the answer comes, or the timeout
// does, and only then does it go.
class BusyBox final : public QProgressDialog {
public:
    explicit BusyBox(QWidget* parent) : QProgressDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setObjectName(QStringLiteral("HallBusyBox"));
        setWindowTitle(QString::fromUtf8(ApplicationTitle));
        setLabelText(QString::fromUtf8(HallSendingText));
        setCancelButton(nullptr);
        setRange(0, 0);  // no share of the work is known: a busy bar
        // Shows the box without QProgressDialog's usual waiting time.
        setMinimumDuration(0);
        setAutoClose(false);
        setAutoReset(false);
        setMinimumWidth(360);
    }
    // With this and closeEvent doing nothing, accept() is what ends the box.
    void reject() override {}  // Esc

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Gives the bytes, or nothing after telling the player why. A file longer than `cap` is refused,
// not sent cut short.
std::optional<std::string> ReadForHall(QWidget* parent, const MessageFunction& show, const std::filesystem::path& path,
                                       std::size_t cap) {
    const FileBytes file = ReadFileHead(path, cap);
    if (file.Outcome && !file.Capped) return file.Bytes;
    const std::string reason = file.Capped ? "файл больше, чем принимает Зал славы" : FileProblemReason(file.Outcome);
    ShowMessageUtf8(show, parent, BoxKind::Error,
                    "Не удалось прочитать файл «" + path.filename().string() + "» для Зала славы: " + reason +
                        ". Рекорд не отправлен.");
    return std::nullopt;
}

std::filesystem::path& ChosenHallClient() {
    static std::filesystem::path module;
    return module;
}

std::filesystem::path HallClient() {
    const std::filesystem::path& chosen = ChosenHallClient();
    // An empty path means none was named, so UseHallClient({}) brings back the installed module.
    if (!chosen.empty()) return chosen;
    return submit::HallModuleFor(QCoreApplication::applicationFilePath().toStdString());
}

// Acceptance is tested first; of the rest only Unreachable is an error, and other refusals are
// warnings.
BoxKind KindOf(const submit::SubmitAnswer& answer) {
    if (answer.Accepted()) return BoxKind::Plain;
    if (answer.Outcome.Kind == Fault::Unreachable) return BoxKind::Error;
    return BoxKind::Warning;
}

}  // namespace

const char HallSendingText[] = "Отправляю рекорд в Зал славы…";

void UseHallClient(std::filesystem::path module) { ChosenHallClient() = std::move(module); }

std::string HallQuestionText(const submit::HallAddress& hall) {
    return "Отправить рекорд и журнал игры в Зал славы (" + hall.Text() + ")?";
}

submit::SubmitAnswer SendWithBusyBox(QWidget* parent, const submit::HallAddress& hall, std::string record,
                                     std::string journal, std::chrono::seconds timeout) {
    BusyBox box(parent);
    std::optional<submit::SubmitAnswer> answer;
    // The worker hands its answer to this thread through the box's event
    // queue; the box lives until the worker has been joined.
    std::thread worker([&box, &answer, &hall, module = HallClient(), record = std::move(record),
                        journal = std::move(journal), timeout] {
        submit::SubmitAnswer got = submit::SubmitThroughModule(module, hall, record, journal, timeout);
        QMetaObject::invokeMethod(&box, [&box, &answer, got = std::move(got)] {
            answer = got;
            box.accept();
        }, Qt::QueuedConnection);
    });
    while (!answer) box.exec();
    worker.join();
    return *answer;
}

void OfferHallSubmission(QWidget* parent, const MessageFunction& show, const submit::HallAddress& hall,
                         const std::filesystem::path& record, const std::filesystem::path& journal,
                         std::chrono::seconds timeout) {
    // Any answer but Yes ends the offer before a file is opened.
    if (ShowMessageUtf8(show, parent, BoxKind::Plain, HallQuestionText(hall), true) != Answer::Yes) return;
    auto recordBytes = ReadForHall(parent, show, record, submit::MaxRecordFileBytes);
    if (!recordBytes) return;
    auto journalBytes = ReadForHall(parent, show, journal, submit::MaxJournalFileBytes);
    if (!journalBytes) return;
    const submit::SubmitAnswer answer =
        SendWithBusyBox(parent, hall, std::move(*recordBytes), std::move(*journalBytes), timeout);
    ShowMessageUtf8(show, parent, KindOf(answer), submit::SubmitAnswerText(answer));
}

}  // namespace tg::ui
