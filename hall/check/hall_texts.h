// Every word the hall answers with, in one place: why a submission was
// refused, and what the server says of a request it cannot serve, in the
// player's words, one short Russian sentence each. The game calls its
// journal «журнал игры»; «летопись» is the chronicle drawn from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/journal_file.h"
#include "storage/journal_replay.h"
#include "storage/record_file_read.h"

namespace tg::hall::reasons {

inline constexpr std::string_view RecordTooLarge = "Файл рекорда слишком велик: это не файл рекорда, какой пишет игра.";
inline constexpr std::string_view JournalTooLarge = "Журнал игры слишком велик.";
inline constexpr std::string_view JournalEmpty = "Журнал игры пуст.";
inline constexpr std::string_view LoadedStart =
    "Игра начата с сохранения, а не с новой игры: в зал принимаются только партии целиком.";
inline constexpr std::string_view NotNewGame =
    "Журнал игры начинается не с новой игры в январе 1900 года: в зал принимаются только партии целиком.";
inline constexpr std::string_view TooManyMonths = "В журнале игры слишком много месяцев.";
inline constexpr std::string_view TooLongToCheck =
    "Журнал игры слишком долго проверять: проверка прервана.";
inline constexpr std::string_view NotFinished = "Игра не окончена.";
inline constexpr std::string_view DiedOut = "Игра не окончена: в городе не осталось жителей.";
inline constexpr std::string_view Dismissed = "Игра не окончена: центр отстранил вас от управления городом за долги.";
inline constexpr std::string_view PlayedPastTheEnd =
    "Журнал игры продолжает уже оконченную игру: в зал принимаются только партии, сыгранные до конца один раз.";

// The server's answers to a submission.
inline constexpr std::string_view NotAForm =
    "Запрос должен быть формой multipart/form-data с двумя файлами: «record» (файл рекорда) и "
    "«journal» (журнал игры).";
inline constexpr std::string_view OneFileEach = "В запросе должно быть по одному файлу рекорда и журнала игры.";
inline constexpr std::string_view TooManySubmissions =
    "Слишком много рекордов с одного адреса за минуту. Попробуйте позже.";
inline constexpr std::string_view AlreadyInTheHall = "Эта партия уже есть в Зале славы.";
inline constexpr std::string_view CannotStore =
    "Зал славы сейчас не может сохранить рекорд: база данных не отвечает. Попробуйте позже.";

// The server's answers to any request: a page, or a reason for the API.
inline constexpr std::string_view DatabaseUnavailable =
    "Зал славы временно недоступен: база данных не отвечает. Попробуйте позже.";
inline constexpr std::string_view NoSuchGame = "Такой партии в Зале славы нет.";
inline constexpr std::string_view NoSuchTablePage =
    "Такой страницы таблицы нет: порядок бывает «score», «date», «luck» или «median», номер "
    "страницы — целое число от 1.";
inline constexpr std::string_view TopLimit = "Параметр limit — целое число от 1 до 100.";

// A request no route answered: by its HTTP status, CannotServe for the rest.
std::string_view StatusReason(int status);

// The journal inflates beyond the reader's caps (of text or of lines).
bool OverTheReadersCaps(const journal::JournalText& text);

// A record file that fails a check of its format.
std::string RecordFault(const RecordFileRead& read);

// Journal bytes that do not inflate and parse to a whole journal.
std::string JournalUnreadable(const journal::JournalText& text, const journal::Journal& parsed);

// A replay that did not agree (and was not stopped): a game played on past
// its end, a month whose generator does not go on from the month before, a
// reseed no clock gives, or a line that differs.
std::string ReplayDiffers(const journal::ReplayOutcome& outcome);

// The record file and the replayed end differ in `what` ("счёт", ...).
std::string Mismatch(std::string_view what);

}  // namespace tg::hall::reasons
