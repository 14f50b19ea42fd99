// Every text the month step and the files show the player, written out as the
// player reads it. The production constants only say which text is which;
// the expected words are spelled here, so a changed letter fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "sim/city_state.h"
#include "sim/messages.h"
#include "storage/high_scores.h"
#include "storage/options_file.h"
#include "storage/record_file.h"
#include "storage/saved_game.h"

namespace tg::test {
namespace {

// Shown comes from the production code and Expected is typed by hand. Which serves only to name
// the row when a comparison fails.
struct Text {
    const char* Which;
    std::string Shown;
    std::string Expected;
};

// Gives the text constants as owned strings, which can be joined with + to the sample numbers and
// names; a string_view has no such + with a literal.
std::string S(std::string_view v) { return std::string(v); }

// Covers the messages of the month step, 14 rows. The total in the test at the end counts on that
// number.
std::vector<Text> MonthStepTexts() {
    using namespace text;
    // A message with a number or a name in it is kept in pieces, and the row joins them around a
    // sample value: "7500" goes between NobelPrize1 and NobelPrize2, while the founding message
    // has three pieces around "Пекарня" and "120". The spaces and punctuation next to the value
    // belong to the pieces, so a lost space shows up as "бюджета7500". The joining is done here,
    // so these rows check the wording of the pieces and not the step that picks the values.
    return {
        {"debt started", S(DebtStarted),
         "Центр недоволен. Вам дано 12 месяцев, чтобы выйти из кризиса и вывести город из долгов."},
        {"debt halfway", S(DebtHalfway),
         "Уже прошло 6 месяцев, а город в долгах! Центр намерен предпринять серьёзные меры, если Вы не выведете "
         "город из кризиса."},
        {"dismissal", S(DebtDismissal),
         "Время истекло, долги не погашены! Центр принял решение отстранить Вас от управления городом и провести "
         "досрочные выборы."},
        {"city died out", S(CityDiedOut), "У вас в городе не осталось больше жителей. Очень жаль."},
        {"stage 1", S(Stage1Reached),
         "Поздравляем! Население вашего города превысило 250 человек, из которых более 150 живёт в городе!"},
        {"stage 2", S(Stage2Reached),
         "Поздравляем! Население вашего города превысило 600 человек, из которых более 450 живёт в городе!"},
        {"stage 3", S(Stage3Reached),
         "Поздравляем! Население вашего города превысило 1500 человек, из которых более 1450 живёт в городе!"},
        {"Nobel prize", S(NobelPrize1) + "7500" + S(NobelPrize2),
         "Поздравляем! Уровень Вашей науки высок, и один из членов вашей Академии Наук получил Нобелевскую "
         "премию! Федерация решила поощрить Вашу науку, выделив из бюджета 7500 средств для Вашей Академии."},
        {"Olympic gold", S(OlympicGold1) + "3000" + S(OlympicGold2),
         "Поздравляем! В Вашем городе очень развит спорт! Спортсмен из Вашего города заработал золотую медаль на "
         "Олимпийских играх и Федерация решила выделить средства, в размере 3000, на дальнейшее развитие спорта в "
         "Вашем регионе."},
        {"epidemic", S(Epidemic1) + "14" + S(Epidemic2),
         "Опасность! В связи с плохим медицинским положением, в городе вспыхнула опаснейшая эпидемия! Эксперты "
         "предполагают, что она продлится как минимум 14 месяцев!"},
        {"terror", S(Terror1) + "23" + S(Terror2),
         "Тревога! В центре города, на самом оживлённом месте, совершён террористический акт! По официальным "
         "данным погибло 23 человек. В городе объявлен траур, государственные флаги приспущены."},
        {"escape", S(Escape1) + "9" + S(Escape2),
         "Тревога! Из тюрьмы совершён побег! Несколько особо опасных преступников, осуждённых на пожизненный "
         "срок, скрылись в городе. Объявлен план перехвата. По приблизительным данным повышенный уровень "
         "преступности продлится 9 месяцев."},
        {"enterprise founded", S(Founded1) + "Пекарня" + S(Founded2) + "120" + S(Founded3),
         "Поздравляем! Инвесторы считают Ваш регион стабильным. Они выделили средства на строительство "
         "предприятия: Пекарня. Оно будет приносить 120 чистого дохода в месяц! Это хорошее достижение!"},
        {"bankruptcy", S(Bankrupt1) + "Пекарня" + S(Bankrupt2), "Предприятие Пекарня разорилось. Инвесторы недовольны."},
    };
}

// These messages are built by functions, so the rows pass in outcomes and file names and check the
// finished sentence. The outcomes are made by hand, without touching a file.
std::vector<Text> StorageTexts() {

    // The outcomes carry the path "f", which appears in none of the expected texts: the file name
    // shown to the player comes from the separate argument, such as "a.tgr" or "Top7.top".
    const Outcome missing = FileProblem(Fault::Missing, "f", ENOENT);
    // Same Kind as the pipe on the next line; only EISDIR against 0 separates "это папка, а не
    // файл" from "это не обычный файл".
    const Outcome folder = FileProblem(Fault::NotRegular, "f", EISDIR);
    const Outcome pipe = FileProblem(Fault::NotRegular, "f", 0);
    const Outcome denied = FileProblem(Fault::OpenFailed, "f", EACCES);
    const Outcome ioError = FileProblem(Fault::ReadFailed, "f", EIO);
    // Only the error is set and Kind keeps its default, so the words "нет места на диске" have to
    // come from the error number.
    Outcome full;
    full.Error = std::error_code(ENOSPC, std::generic_category());
    // Joined into the expected sentence below, so the test holds whatever address the build was
    // given.
    const std::string site = S(RecordsSiteAddress());  // a build setting
    // For a save the verb follows the kind of fault: Missing and NotRegular say "открыть",
    // ReadFailed says "прочитать". The flag of DamagedTableKeptMessage decides whether the text
    // also says that the table was begun anew. The tally uses different numbers for what is shown,
    // so swapped fields would be noticed: 1 to 5 are the events, and 17, which stands before them
    // in the tally, is printed last as months. A faulty options value is quoted up to 40
    // characters: "пять" stays whole, while 45 sevens become 40 and an ellipsis.
    return {
        {"damaged save", S(DamagedSaveMessage),
         "Файл сохранения игры повреждён, либо не является файлом данной игры. Возможно, файл пытались "
         "взломать. Тогда всем юным хакерам - привет! :о)"},
        {"save missing", UnreadableSaveMessage("Мой город.tgr", missing),
         "Не удалось открыть файл сохранения «Мой город.tgr»: нет такого файла."},
        {"save is a folder", UnreadableSaveMessage("a.tgr", folder),
         "Не удалось открыть файл сохранения «a.tgr»: это папка, а не файл."},
        {"save is a pipe", UnreadableSaveMessage("a.tgr", pipe),
         "Не удалось открыть файл сохранения «a.tgr»: это не обычный файл."},
        {"save read failed", UnreadableSaveMessage("a.tgr", ioError),
         "Не удалось прочитать файл сохранения «a.tgr»: ошибка ввода-вывода."},
        {"table damaged", DamagedTableMessage("Top7.top"),
         "Файл лучшей семёрки Top7.top повреждён: показано то, что удалось из него прочитать. В конце следующей "
         "игры он будет сохранён под другим именем, а таблица начата заново."},
        {"table unreadable", UnreadableTableMessage(denied, "Top7.top"),
         "Не удалось прочитать файл лучшей семёрки Top7.top: нет доступа."},
        {"table unreadable at the end of a game", UnreadableTableAtGameEndMessage(denied, "Top7.top"),
         "Не удалось прочитать файл лучшей семёрки Top7.top: нет доступа. Результат этой игры в таблицу не "
         "внесён, файл оставлен как был."},
        {"table not written", TableWriteFailedMessage(full, "Top7.top"),
         "Не удалось записать файл лучшей семёрки Top7.top: нет места на диске. Результат этой игры в таблицу "
         "не внесён."},
        {"table not locked", TableLockFailedMessage(denied, "Top7.top"),
         "Не удалось заблокировать файл лучшей семёрки Top7.top (файл блокировки Top7.top.lock: нет доступа). "
         "Результат этой игры в таблицу не внесён, файл оставлен как был."},
        {"damaged table kept", DamagedTableKeptMessage("Top7.top", "Top7.top.damaged-20250307-090502", true),
         "Файл лучшей семёрки Top7.top был повреждён. Он сохранён как Top7.top.damaged-20250307-090502, а "
         "таблица начата заново."},
        {"damaged table kept, new one not written",
         DamagedTableKeptMessage("Top7.top", "Top7.top.damaged-20250307-090502-2", false),
         "Файл лучшей семёрки Top7.top повреждён. Он сохранён как Top7.top.damaged-20250307-090502-2."},
        {"damaged table not kept", DamagedTableNotKeptMessage(full, "Top7.top"),
         "Файл лучшей семёрки Top7.top повреждён, а сохранить его копию не удалось: нет места на диске. "
         "Результат этой игры в таблицу не внесён, файл оставлен как был."},
        {"damaged table left", DamagedTableLeftMessage("Top7.top"),
         "Файл лучшей семёрки Top7.top повреждён. Результат этой игры места в таблице не занял, файл оставлен "
         "как был."},
        {"incidents", IncidentsMessage(TTally{0, 0, 0, 0, 0, 17, 1, 2, 3, 4, 5}),
         "Знайте, что у вас случилось: Нобелевская премия: 1; выиграли в олимпиаде: 2; случилось эпидемий: 3; "
         "терактов: 4; побегов из тюрьмы: 5; город утопал в преступности 17 месяцев."},
        {"record file ready", RecordFileReadyMessage("Дол612.txt"),
         "Успешно сгенерирован файл \"Дол612.txt\"! Вы можете отправить свой рекорд в интернет-таблицу на " + site +
             ". Более подробную информацию смотрите в файле помощи к игре: Help.html"},
        {"options number", OptionsNumberErrorMessage("пять"),
         "Ошибка в файле настроек Option.txt: \"пять\" - не целое число. Остальные настройки не прочитаны."},
        {"options number, long", OptionsNumberErrorMessage(std::string(45, '7')),
         "Ошибка в файле настроек Option.txt: \"" + std::string(40, '7') +
             "…\" - не целое число. Остальные настройки не прочитаны."},
    };
}

// Both fills share the whole list except index 7, the eighth name, which the caller passes in:
// "Авто концерн" for a new game, "Авто канцерн" before a load. The parameter counts from zero, as
// the array does.
std::vector<Text> EnterpriseNames(NameFill fill, const char* seventhOne) {
    EnterpriseNameList names;
    FillEnterpriseNames(names, fill);
    // The order is part of what is checked, since names are compared by index. The array has a
    // fixed size, so a surplus name would not compile, but a missing one would leave a null
    // pointer that must not reach the std::string in the loop below.
    const char* expected[EnterpriseNameCount] = {
        "Завод мясоизделий", "Сталеплавильня", "Сталь-гвоздь", "Вагон-строй", "Русская водка",
        "Пекарня", "ПромУголь", seventhOne, "Такси \"Бриз\"", "НИИ Микро",
        "ЗАО Уран", "ЗАО ПромНефть", "Агентство", "Банк \"Инвест\"", "Казино \"Бойлз\"",
        "Авиострой", "Торговый Центр", "ОАО Буран-пром", "Космопорт \"Ангел\"", "Институт полётов",
    };
    std::vector<Text> texts;
    // Every row gets the same label, so on a failure only the position printed by the test tells
    // the names apart.
    for (std::size_t i = 0; i < EnterpriseNameCount; ++i) texts.push_back({"enterprise name", names[i], expected[i]});
    return texts;
}

}  // namespace

// Gathers the rows of all the tables into one list and compares them in a single loop, so one run
// reports every wrong text and not just the first.
TEST(GameTexts, EveryTextReadsAsThePlayerSeesIt) {
    std::vector<Text> all = MonthStepTexts();
    // The order of the parts fixes the positions in the failure message. The month step takes 0 to
    // 31 together with the storage texts, the new-game names start at 32 and the load names at 52,
    // so "#39" is the eighth new-game name and "#59" its counterpart before a load.
    for (auto part : {StorageTexts(), EnterpriseNames(NameFill::NewGame, "Авто концерн"),
                      EnterpriseNames(NameFill::BeforeLoad, "Авто канцерн")}) {
        all.insert(all.end(), part.begin(), part.end());
    }
    // 14 month step rows, 18 storage rows and two lists of 20 names make 72. The sum is written
    // out so that a row dropped by accident fails; adding a text means raising its number here.
    ASSERT_EQ(all.size(), 14u + 18u + 2 * 20u);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Shown, all[i].Expected) << all[i].Which << " #" << i;
}

}  // namespace tg::test
