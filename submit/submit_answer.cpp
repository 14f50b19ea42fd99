/*
 * Makes the answer for a client that did not load, and words any answer for the player.
 * SubmitAnswerText takes the cases in order, each relying on those before it: accepted, already
 * there, unreachable, and what is left is the hall's refusal.
 */
#include "submit/submit_answer.h"

namespace tg::submit {

SubmitAnswer ClientNotLoaded(std::string_view module, std::string_view why) {
    SubmitAnswer answer;
    // SubmitAnswerText sets this text in brackets inside a sentence of its own, hence the small
    // first letter and no full stop.
    answer.Outcome = Failure(Fault::Unreachable, "не удалось загрузить модуль связи «" + std::string(module) +
                                                     "»: " + std::string(why));
    answer.English = "could not load the hall client " + std::string(module) + ": " + std::string(why);
    return answer;
}

std::string SubmitAnswerText(const SubmitAnswer& answer) {
    static const std::string Later =
        " Файлы рекорда и журнала игры сохранены в папке игры: их можно отправить позже командой tikhograd-sim --submit.";
    const Outcome& o = answer.Outcome;
    if (answer.Accepted())
        return "Рекорд принят в Зал славы: " + std::to_string(answer.Place) + "-е место. Страница партии: " +
               answer.Address;
    if (o) return "Эта партия уже есть в Зале славы: " + answer.Address;
    if (o.Kind == Fault::Unreachable) return "Не удалось связаться с Залом славы (" + o.Text + ")." + Later;
    // The hall's reason is a sentence; one given without its full stop gets it.
    const bool ended = o.Text.ends_with('.') || o.Text.ends_with('!') || o.Text.ends_with('?') || o.Text.ends_with("…");
    return "Зал славы отклонил рекорд: " + o.Text + (ended ? "" : ".") + (o.Kind == Fault::Busy ? Later : "");
}

}  // namespace tg::submit
