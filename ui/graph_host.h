// The host a graph window shows, as the window and its painter need it.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/text.h"
#include "store/host_record.h"

struct GraphHost {
    int hostId = 0;
    Text name, address;
    std::array<std::int32_t, kHostClasses> time{}, color{};  // the host's thresholds and their colours
};
