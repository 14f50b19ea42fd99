/*
 * Puts into Russian sentences why a record file, a journal or a request was refused. The functions
 * keep no state: they take the finished result of reading, parsing or replaying and choose the
 * words by its fault kind, adding the line or month it names. The results' own Text is not used
 * here. Where several faults could apply, the order of the tests decides which one is told.
 */
#include "hall/check/hall_texts.h"

#include "storage/record_file_format.h"

namespace tg::hall::reasons {

namespace {

// Nominative, so it fits where the line is the subject of the sentence. Phrases such as "в строке
// 5" or "перед строкой 5" need another case and add the number themselves.
std::string Line(std::size_t n) { return "строка " + std::to_string(n); }

}  // namespace

// Expects a failed read. The switch has no default, so a compiler that checks enum switches can
// point out a newly added fault; None, or a value not listed, drops to the general sentence at the
// end.
std::string RecordFault(const RecordFileRead& read) {
    const std::string line = Line(read.Outcome.Line);
    switch (read.Fault) {
        case RecordFileFault::None: break;
        case RecordFileFault::TooLarge: return std::string(RecordTooLarge);
        case RecordFileFault::LineEnd:
            return "Файл рекорда изменён: " + line + " кончается не так, как её пишет игра (нужен конец строки CR LF).";
        case RecordFileFault::MissingLines:
            if (read.Outcome.Line == 1) return "Файл рекорда пуст.";
            return "Файл рекорда неполон: он обрывается перед строкой " + std::to_string(read.Outcome.Line) + ".";
        case RecordFileFault::ExtraLines:
            // Names the last line a record file may have, not the line of the fault.
            return "Файл рекорда изменён: после строки " + std::to_string(record_file::LineCount) + " есть ещё текст.";
        case RecordFileFault::NotCp1251:
            return "Файл рекорда повреждён: в строке " + std::to_string(read.Outcome.Line) +
                   " есть байт, которого нет в кодировке Windows-1251.";
        case RecordFileFault::Banner: return "Файл рекорда изменён: " + line + " не та, что пишет игра.";
        case RecordFileFault::CityName:
            return "Файл рекорда изменён: в строке " + std::to_string(read.Outcome.Line) + " не название города, какое даёт игра.";
        case RecordFileFault::Number:
            return "Файл рекорда изменён: в строке " + std::to_string(read.Outcome.Line) + " не число, как его пишет игра.";
        case RecordFileFault::Range:
            return "Файл рекорда изменён: число в строке " + std::to_string(read.Outcome.Line) + " вне допустимых пределов.";
        case RecordFileFault::Key:
            // The limits are written out in the sentence, so a change of the key's range has to be
            // made here too.
            return "Файл рекорда изменён: ключ в строке " + std::to_string(read.Outcome.Line) + " вне пределов 11–35.";
        case RecordFileFault::Check: return "Файл рекорда изменён: " + line + " не сходится с проверочной.";
        case RecordFileFault::Stage:
            return "Файл рекорда изменён: " + line + " не сходится ни с одним этапом развития города.";
    }
    return "Файл рекорда повреждён.";
}

// Too many bytes and too many lines count as one case, and both get the same words. It looks at
// the outcome of reading the text, not of parsing it.
bool OverTheReadersCaps(const journal::JournalText& text) {
    return text.Outcome.Kind == Fault::TooLarge || text.Outcome.Kind == Fault::TooManyLines;
}

// Needs both results, as the text may read well and still hold a line that does not parse. Size
// comes first, then a bad line, which lies among the lines already read and so before any damage
// in the data after them.
std::string JournalUnreadable(const journal::JournalText& text, const journal::Journal& parsed) {
    if (OverTheReadersCaps(text)) return std::string(JournalTooLarge);
    if (parsed.Outcome.Kind == Fault::BadLine)
        return "Журнал игры повреждён: " + Line(parsed.Outcome.Line) + " не читается.";
    if (text.Outcome.Kind == Fault::Damaged) {
        if (text.Lines.empty()) return "Журнал игры повреждён: это не сжатый журнал, какой пишет игра.";
        return "Журнал игры повреждён: после строки " + std::to_string(text.Lines.size()) + " данные не читаются.";
    }
    // Must stand before the next test, which takes any successful outcome and would call an empty
    // journal cut off.
    if (text.Outcome && text.Lines.empty() && text.Finished) return std::string(JournalEmpty);
    // Reading that met no fault still lands here when the earlier tests found nothing to name, for
    // example when the text is not finished.
    if (text.Outcome || text.Outcome.Kind == Fault::CutLine) return "Журнал игры оборван: файл записан не до конца.";
    return "Журнал игры не читается.";
}

std::string ReplayDiffers(const journal::ReplayOutcome& outcome) {
    const Fault kind = outcome.Outcome.Kind;
    // Tested first because its fixed sentence needs no place.
    if (kind == Fault::PastTheEnd) return std::string(PlayedPastTheEnd);
    std::string where;
    // The place becomes the subject of the sentences below: the month if the fault has one,
    // otherwise the journal line.
    if (outcome.Outcome.Month > 0) {
        where = "месяц " + std::to_string(outcome.Outcome.Month);
        // A year of 0 means there is no date to add. Month 14 with the date 2 and 1901 reads
        // "месяц 14 (2.1901)".
        if (outcome.FaultYear != 0)
            where += " (" + std::to_string(outcome.FaultMonth) + "." + std::to_string(outcome.FaultYear) + ")";
    } else {
        where = Line(outcome.Outcome.Line);
    }
    if (kind == Fault::BrokenChain)
        return "Журнал игры не воспроизводится: " + where +
               " начинается не с того состояния генератора случайных чисел, каким его оставил месяц перед ним.";
    if (kind == Fault::ImplausibleSeed)
        return "Журнал игры не воспроизводится: " + where +
               " заново засевает генератор случайных чисел числом, какого не дают часы (нужно время суток в "
               "миллисекундах).";
    // Any other kind of fault is told as a plain difference from the recording.
    return "Журнал игры не воспроизводится: " + where + " расходится с записью.";
}

// The views point at string literals, so they stay valid after the call. A status not listed gets
// the general sentence.
std::string_view StatusReason(int status) {
    switch (status) {
        case 404: return "Такой страницы в Зале славы нет.";
        case 405: return "Этот адрес так не спрашивают.";
        case 413:
            return "Запрос слишком велик: файл рекорда и журнал игры вместе не могут быть больше установленного залом "
                   "предела.";
        case 414: return "Адрес запроса слишком длинный.";
        case 400: return "Запрос составлен неверно.";
        case 500: return "В Зале славы что-то сломалось; попробуйте позже.";
        default: return "Запрос не удалось обработать.";
    }
}

// The argument ends the sentence after "не совпадает", so it should be a Russian noun in the
// nominative singular, such as "счёт", without a full stop.
std::string Mismatch(std::string_view what) {
    return "Файл рекорда и журнал игры относятся к разным партиям: не совпадает " + std::string(what) + ".";
}

}  // namespace tg::hall::reasons
