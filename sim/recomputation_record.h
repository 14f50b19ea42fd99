// What one monthly recomputation works out on the way: the record every step
// reads and fills, apart from the table that orders the steps.
#pragma once

#include <cstdint>

#include "sim/game_context.h"

namespace tg {

// The values one recomputation works out on the way; they live for one month.
struct Recomputation {
    GameContext& Game;
    TSity& City;

    double EducationAvg = 0, SportAvg = 0, CultureAvg = 0, PoliceAvg = 0, MedicineAvg = 0;
    double ScienceFastAvg = 0, ScienceLongAvg = 0, BirthAvg = 0, ApparatusAvg = 0;
    double ImprovementAvg = 0, CityAvg = 0;
    std::int32_t Criminals = 0;
    double Governability = 0;
    double Efficiency = 0;
    double TaxIncome = 0;
    std::int32_t Welfare = 0;
    double SizeFactor = 0;
    std::int32_t ServiceSpending = 0;
    double TaxBurden = 0;
    std::int32_t TaxSum = 0;
    double Births = 0, Deaths = 0;
    double FoodPerHead = 0, UrbanCap = 0;
    double Victims = 0;

    explicit Recomputation(GameContext& game) : Game(game), City(game.City) {}
};

}  // namespace tg
