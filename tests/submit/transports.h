// The client's tests run twice: against the client linked in, as the
// simulator sends, and through the module the game loads when it sends.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "submit/hall_client.h"
#include "submit/hall_module.h"

namespace tg::testing {

struct Transport {
    const char* Name;
    submit::SubmitAnswer (*Send)(const submit::HallAddress&, std::string_view, std::string_view, std::chrono::seconds);
};

inline submit::SubmitAnswer ThroughTheModule(const submit::HallAddress& hall, std::string_view record,
                                             std::string_view journal, std::chrono::seconds timeout) {
    return submit::SubmitThroughModule(TG_HALL_MODULE, hall, record, journal, timeout);
}

inline const Transport Transports[] = {{"Linked", &submit::SubmitGame}, {"Loaded", &ThroughTheModule}};

inline void PrintTo(const Transport& transport, std::ostream* out) { *out << transport.Name; }

inline std::string TransportName(const ::testing::TestParamInfo<Transport>& info) { return info.param.Name; }

}  // namespace tg::testing
