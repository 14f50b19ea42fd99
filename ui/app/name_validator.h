// The name field refuses, as they are typed, the names the game cannot use:
// longer than 18 characters, a character a saved game cannot store
// (Windows-1251), or a control character. The rule itself lives in storage.
#pragma once

#include <QValidator>

#include "storage/city_name.h"

namespace tg::ui {

class CityNameValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return CityNameProblem(input.toStdString()) ? Invalid : Acceptable;
    }
};

}  // namespace tg::ui
