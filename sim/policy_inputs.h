// The seventeen spin fields of the game window and how a month takes them in.
#pragma once

#include <array>
#include <cstdint>

#include "sim/city_state.h"
#include "sim/spin_field.h"

namespace tg {

inline constexpr int TaxFieldCount = 6;
inline constexpr int FundFieldCount = 11;
inline constexpr int SpinFieldCount = TaxFieldCount + FundFieldCount;

// Fields 1..6 feed these rates, in order.
inline constexpr std::array<std::int32_t TSity::*, TaxFieldCount> TaxRateOfField = {
    &TSity::PollTax, &TSity::LandTax, &TSity::FlatTax,
    &TSity::PowerTax, &TSity::GasTax, &TSity::WaterTax,
};
// Fields 7..17 feed cell 5 of these windows, in order.
inline constexpr std::array<FundWindow TSity::*, FundFieldCount> FundOfField = {
    &TSity::BirthFund, &TSity::CityFund, &TSity::EducationFund, &TSity::SportFund,
    &TSity::CultureFund, &TSity::PoliceFund, &TSity::MedicineFund, &TSity::ApparatusFund,
    &TSity::ImprovementFund, &TSity::ScienceFastFund, &TSity::ScienceLongFund,
};

// The player's pending choices. The tax fields colour themselves against the
// rates of the city they are bound to: red for a rise, green for no change,
// blue for a cut.
class PolicyFields {
public:
    explicit PolicyFields(const TSity& city);
    PolicyFields(const PolicyFields&) = delete;
    PolicyFields& operator=(const PolicyFields&) = delete;

    // The fields are numbered 1..17 down the screen: the six taxes, then the
    // eleven funding lines.
    SpinField& Field(int n) { return fields_.at(static_cast<std::size_t>(n - 1)); }
    const SpinField& Field(int n) const { return fields_.at(static_cast<std::size_t>(n - 1)); }
    SpinField& Tax(int i) { return Field(1 + i); }
    SpinField& Fund(int i) { return Field(1 + TaxFieldCount + i); }

private:
    void ColourTax(int i);
    const TSity& city_;
    std::array<SpinField, SpinFieldCount> fields_;
};

// Writes the city's rates and newest funding into the fields: the tax fields'
// limit is first raised to taxLimit so the rate is accepted whatever the
// previous game left, then each tax field turns green with limit rate + 1.
void ShowPolicyInFields(PolicyFields& fields, const TSity& city, std::int32_t taxLimit);

// Clamps the fields and copies them into the city: a tax rises by at most 1
// a month, negative values become 0, the funding windows move on a month.
void EnterDate(PolicyFields& fields, TSity& city);

}  // namespace tg
