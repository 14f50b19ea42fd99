// The name field takes at most 18 characters, each one a saved game can
// store (Windows-1251); anything else is refused as it is typed.
#pragma once

#include <QValidator>

#include "sim/city_state.h"
#include "storage/cp1251_codec.h"

namespace tg::ui {

class CityNameValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        if (input.size() > static_cast<qsizetype>(MaxCityNameLength)) return Invalid;
        return CanEncodeCp1251(input.toStdString()) ? Acceptable : Invalid;
    }
};

}  // namespace tg::ui
