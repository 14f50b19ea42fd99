/*
 * Keeps a field's text, its parsed number, limits and colour in step and tells listeners about
 * changes. SetValue and Type both end in SetText, but only SetValue clamps, so a typed number may
 * lie outside the limits until FocusOut.
 */
#include "sim/spin_field.h"

#include "sim/whole_number.h"

namespace tg {

SpinField::SpinField(std::int32_t minValue, std::int32_t maxValue)
    : text_(std::to_string(minValue)), number_(minValue), min_(minValue), max_(maxValue) {}

void SpinField::SetValue(std::int32_t value) {
    // Equal limits mean no limits at all.
    if (max_ != min_) {
        if (value < min_) value = min_;
        else if (value > max_) value = max_;
    }
    SetText(std::to_string(value));
}

// Empty text and lone signs pass, so half-typed input is accepted; Value copes with what is not a
// number.
bool SpinField::IsTypable(std::string_view text) {
    if (text.size() > MaxLength) return false;
    for (char c : text)
        if (!(c >= '0' && c <= '9') && c != '+' && c != '-') return false;
    return true;
}

bool SpinField::Type(std::string_view text) {
    if (!IsTypable(text)) return false;
    SetText(std::string(text));
    return true;
}

void SpinField::FocusOut() {
    const std::int32_t v = Value();
    if (max_ != min_ && (v < min_ || v > max_)) SetValue(v);
}

// Leaves the text alone, even if its value now exceeds the limit.
void SpinField::SetMaxValue(std::int32_t maxValue) {
    if (max_ == maxValue) return;
    max_ = maxValue;
    Viewed();
}

void SpinField::SetColour(FieldColour colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    Viewed();
}

void SpinField::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    // Must precede OnChange, whose handler reads Value to pick the colour.
    number_ = ParseWholeNumber32(text_);  // the month step reads the fields often
    if (OnChange) OnChange();
    Viewed();
}

}  // namespace tg
