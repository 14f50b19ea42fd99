// The texts the month step shows the player.
#pragma once

#include <string_view>

namespace tg::text {

inline constexpr std::string_view DebtStarted =
    "Центр недоволен. Вам дано 12 месяцев, чтобы выйти из кризиса и вывести город из долгов.";
// The 6 months named here are half of the 12 granted in DebtStarted; a change to one text has to
// be matched in the other.
inline constexpr std::string_view DebtHalfway =
    "Уже прошло 6 месяцев, а город в долгах! Центр намерен предпринять серьёзные меры, если Вы не "
    "выведете город из кризиса.";
inline constexpr std::string_view DebtDismissal =
    "Время истекло, долги не погашены! Центр принял решение отстранить Вас от управления городом и "
    "провести досрочные выборы.";
inline constexpr std::string_view CityDiedOut = "У вас в городе не осталось больше жителей. Очень жаль.";
// The population figures in the three stage texts are written out by hand: 250 with 150 in the
// city, 600 with 450, and 1500 with 1450. They do not follow a change of the stage rules by
// themselves.
inline constexpr std::string_view Stage1Reached =
    "Поздравляем! Население вашего города превысило 250 человек, из которых более 150 живёт в городе!";
inline constexpr std::string_view Stage2Reached =
    "Поздравляем! Население вашего города превысило 600 человек, из которых более 450 живёт в городе!";
inline constexpr std::string_view Stage3Reached =
    "Поздравляем! Население вашего города превысило 1500 человек, из которых более 1450 живёт в "
    "городе!";

// The numbered pairs are joined by Compose, which adds no spaces, so the space at the end of the
// first part and at the start of the second must stay. In 1910 the number between them is 10 *
// 1250 + 5000 = 17500.
inline constexpr std::string_view NobelPrize1 =
    "Поздравляем! Уровень Вашей науки высок, и один из членов вашей Академии Наук получил "
    "Нобелевскую премию! Федерация решила поощрить Вашу науку, выделив из бюджета ";
inline constexpr std::string_view NobelPrize2 = " средств для Вашей Академии.";
inline constexpr std::string_view OlympicGold1 =
    "Поздравляем! В Вашем городе очень развит спорт! Спортсмен из Вашего города заработал золотую "
    "медаль на Олимпийских играх и Федерация решила выделить средства, в размере ";
// Starts with a comma, so there is no space between the prize and this part.
inline constexpr std::string_view OlympicGold2 = ", на дальнейшее развитие спорта в Вашем регионе.";
// The number that follows is the drawn length of the epidemic, 12 to 54 months.
inline constexpr std::string_view Epidemic1 =
    "Опасность! В связи с плохим медицинским положением, в городе вспыхнула опаснейшая эпидемия! "
    "Эксперты предполагают, что она продлится как минимум ";
inline constexpr std::string_view Epidemic2 = " месяцев!";
// Followed by the rounded count of victims, the same number that TerroristAttack takes from the
// population.
inline constexpr std::string_view Terror1 =
    "Тревога! В центре города, на самом оживлённом месте, совершён террористический акт! По "
    "официальным данным погибло ";
inline constexpr std::string_view Terror2 =
    " человек. В городе объявлен траур, государственные флаги приспущены.";
inline constexpr std::string_view Escape1 =
    "Тревога! Из тюрьмы совершён побег! Несколько особо опасных преступников, осуждённых на "
    "пожизненный срок, скрылись в городе. Объявлен план перехвата. По приблизительным данным "
    "повышенный уровень преступности продлится ";
inline constexpr std::string_view Escape2 = " месяцев.";
// Three parts surround two values: the name, already quoted by QuotedEnterpriseName, and the
// monthly income. The quotes therefore do not belong in these texts.
inline constexpr std::string_view Founded1 =
    "Поздравляем! Инвесторы считают Ваш регион стабильным. Они выделили средства на строительство "
    "предприятия: ";
inline constexpr std::string_view Founded2 = ". Оно будет приносить ";
inline constexpr std::string_view Founded3 = " чистого дохода в месяц! Это хорошее достижение!";
// The quoted name goes between these two parts, and their inner spaces separate it from the words.
inline constexpr std::string_view Bankrupt1 = "Предприятие ";
inline constexpr std::string_view Bankrupt2 = " разорилось. Инвесторы недовольны.";

}  // namespace tg::text
