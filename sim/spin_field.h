// The numeric spin field the player types taxes and funding into. The
// window's widget only shows this model, so the rules are tested headless.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tg {

// Font colours of a field (RGB).
enum class FieldColour : std::uint32_t { Red = 0xFF0000, Green = 0x008000, Blue = 0x0000FF };

class SpinField {
public:
    static constexpr std::size_t MaxLength = 6;

    SpinField(std::int32_t minValue = 0, std::int32_t maxValue = 999999);

    const std::string& Text() const { return text_; }
    // The text as a whole number; any other text reads as the minimum.
    std::int32_t Value() const { return number_ ? *number_ : min_; }
    // Clamps to the limits (unless they are equal) and writes the decimal text.
    void SetValue(std::int32_t value);
    // What the player types: digits and signs, at most six characters.
    // Anything else is refused and leaves the field as it was.
    bool Type(std::string_view text);
    void StepUp() { SetValue(Value() + 1); }
    void StepDown() { SetValue(Value() - 1); }
    // Leaving the field clamps a typed value that lies outside the limits.
    void FocusOut();

    std::int32_t MinValue() const { return min_; }
    std::int32_t MaxValue() const { return max_; }
    void SetMaxValue(std::int32_t maxValue);
    FieldColour Colour() const { return colour_; }
    void SetColour(FieldColour colour);

    // The field's change event: fired whenever its text changes.
    std::function<void()> OnChange;
    // Fired whenever anything the widget shows changes (text, colour, limits).
    std::function<void()> OnView;

    static bool IsTypable(std::string_view text);

private:
    void SetText(std::string text);
    void Viewed() const { if (OnView) OnView(); }
    std::string text_;
    std::optional<std::int32_t> number_;
    std::int32_t min_;
    std::int32_t max_;
    FieldColour colour_ = FieldColour::Green;
};

}  // namespace tg
