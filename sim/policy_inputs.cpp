/*
 * Carries the player's choices between the spin fields and the city. ShowPolicyInFields goes from
 * city to fields, and EnterDate goes back once a month, before the recomputation reads the rates
 * and funds. In between, each tax field recolours itself through its change event.
 */
#include "sim/policy_inputs.h"

namespace tg {

// The handlers keep a pointer to this object, which stays good because the class cannot be copied.
PolicyFields::PolicyFields(const TSity& city) : city_(city) {
    for (int i = 0; i < TaxFieldCount; ++i) Tax(i).OnChange = [this, i] { ColourTax(i); };
}

void PolicyFields::ColourTax(int i) {
    SpinField& field = Tax(i);
    const std::int64_t value = field.Value();
    const std::int64_t rate = city_.*TaxRateOfField[static_cast<std::size_t>(i)];
    // Three independent tests, as the colour cue has always been worked out.
    if (value >= rate + 1) field.SetColour(FieldColour::Red);
    if (value == rate) field.SetColour(FieldColour::Green);
    if (value <= rate - 1) field.SetColour(FieldColour::Blue);
}

// Has to come after the value is set: a changed text recolours the field, and the new limit is
// counted from the value.
static void SettleTaxField(SpinField& field) {
    field.SetColour(FieldColour::Green);
    field.SetMaxValue(field.Value() + 1);
}

void ShowPolicyInFields(PolicyFields& fields, const TSity& city, std::int32_t taxLimit) {
    for (int i = 0; i < TaxFieldCount; ++i) fields.Tax(i).SetMaxValue(taxLimit);
    for (int i = 0; i < TaxFieldCount; ++i)
        fields.Tax(i).SetValue(city.*TaxRateOfField[static_cast<std::size_t>(i)]);
    for (int i = 0; i < TaxFieldCount; ++i) SettleTaxField(fields.Tax(i));
    for (int i = 0; i < FundFieldCount; ++i)
        fields.Fund(i).SetValue((city.*FundOfField[static_cast<std::size_t>(i)])[5]);
}

void EnterDate(PolicyFields& fields, TSity& city) {
    for (int i = 0; i < TaxFieldCount; ++i)
        if (fields.Tax(i).Value() < 0) fields.Tax(i).SetValue(0);
    for (int i = 0; i < TaxFieldCount; ++i) {
        SpinField& field = fields.Tax(i);
        const std::int32_t rate = city.*TaxRateOfField[static_cast<std::size_t>(i)];
        // With a rate of 5, a typed 9 becomes 6, while 3 stays 3 and so allows at most 4 next
        // month.
        if (field.Value() > rate) field.SetValue(rate + 1);
        SettleTaxField(field);
    }
    for (int i = 0; i < TaxFieldCount; ++i)
        city.*TaxRateOfField[static_cast<std::size_t>(i)] = fields.Tax(i).Value();

    // Going upwards reads each cell before it is overwritten. Cell 5 is then replaced below: 1 1 1
    // 1 1 with 4 entered becomes 1 1 1 1 4.
    for (auto window : FundOfField)
        for (std::size_t k = 1; k <= 4; ++k) (city.*window)[k] = (city.*window)[k + 1];
    for (int i = 0; i < FundFieldCount; ++i)
        if (fields.Fund(i).Value() < 0) fields.Fund(i).SetValue(0);
    for (int i = 0; i < FundFieldCount; ++i)
        (city.*FundOfField[static_cast<std::size_t>(i)])[5] = fields.Fund(i).Value();
}

}  // namespace tg
