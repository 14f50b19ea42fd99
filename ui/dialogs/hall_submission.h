// The end of a finished game, when a hall of fame is configured: the offer
// to send the record file and the journal beside it, the busy box while they
// go, and the hall's answer in a box. The two files are only read.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "submit/hall_address.h"
#include "submit/submit_answer.h"
#include "ui/dialogs/message_box.h"

class QWidget;

namespace tg::ui {

// «Отправить рекорд и журнал игры в Зал славы (<address>)?»
std::string HallQuestionText(const submit::HallAddress& hall);
// The busy box's text.
extern const char HallSendingText[];

// The client module games are sent through (submit/hall_module.h); unless
// named here, the one installed with the running program.
void UseHallClient(std::filesystem::path module);

// Sends on a worker thread; meanwhile a modal busy box is up and the
// program's windows go on being painted. Returns once the answer is in (at
// the latest after the client's timeouts).
submit::SubmitAnswer SendWithBusyBox(QWidget* parent, const submit::HallAddress& hall, std::string record,
                                     std::string journal, std::chrono::seconds timeout);

// Asks the question (Да/Нет); on Да reads the two files, sends them and shows
// the answer. Every failure is told in a box; nothing is lost.
void OfferHallSubmission(QWidget* parent, const MessageFunction& show, const submit::HallAddress& hall,
                         const std::filesystem::path& record, const std::filesystem::path& journal,
                         std::chrono::seconds timeout = std::chrono::seconds(30));

}  // namespace tg::ui
