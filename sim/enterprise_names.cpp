/*
 * Supplies the fixed list of enterprise names and puts a name in quotes for the message boxes.
 */
#include "sim/enterprises.h"

namespace tg {

// Investors indexes this list with NextEnterprise, so moving an entry changes which name a game in
// progress hands out next.
void FillEnterpriseNames(EnterpriseNameList& names, NameFill fill) {
    names = {
        "Завод мясоизделий", "Сталеплавильня", "Сталь-гвоздь", "Вагон-строй",
        "Русская водка", "Пекарня", "ПромУголь",
        fill == NameFill::NewGame ? "Авто концерн" : "Авто канцерн",
        "Такси \"Бриз\"", "НИИ Микро", "ЗАО Уран", "ЗАО ПромНефть", "Агентство",
        "Банк \"Инвест\"", "Казино \"Бойлз\"", "Авиострой", "Торговый Центр",
        "ОАО Буран-пром", "Космопорт \"Ангел\"", "Институт полётов",
    };
}

std::string QuotedEnterpriseName(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    quoted += name;
    quoted += '"';
    return quoted;
}

}  // namespace tg
