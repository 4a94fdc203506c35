/*
 * Holds a compile-time table that pairs levels 1 to 6 with their hub's class name and scene
 * factory, and hands out the whole table or one row.
 */
#include "shell/LevelHubs.hpp"

#include "jobs/aircon/Wrenly_Phase6_MainView.hpp"
#include "jobs/fan/Wrenly_Phase4_FanMainView.hpp"
#include "jobs/fridge/Wrenly_Phase1_View1.hpp"
#include "jobs/stove/Wrenly_Phase5_MainView.hpp"
#include "jobs/truck/Wrenly_Phase2_TruckRepair.hpp"
#include "jobs/washer/Wrenly_Phase3_View1.hpp"

#include <array>

namespace {

template <class Hub> constexpr LevelHub hub(int level) {
    return {level, Hub::kClassName, &Hub::createScene};
}

// levelHub() finds a row by its position, not by its stored number, so level n must stay at index
// n - 1.
constexpr std::array kHubs{
    hub<Wrenly_Phase4_FanMainView>(1), hub<Wrenly_Phase3_View1>(2),       hub<Wrenly_Phase5_MainView>(3),
    hub<Wrenly_Phase1_View1>(4),       hub<Wrenly_Phase2_TruckRepair>(5), hub<Wrenly_Phase6_MainView>(6),
};

} // namespace

std::span<const LevelHub> levelHubs() {
    return kHubs;
}

const LevelHub* levelHub(int level) {
    return level >= 1 && level <= static_cast<int>(kHubs.size()) ? &kHubs[static_cast<std::size_t>(level - 1)]
                                                                 : nullptr;
}
