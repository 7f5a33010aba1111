// The length a host's name is stored with. Any thread.
#pragma once

#include <cstddef>

// 255 bytes of GBK: a report list cell shows at most 259 characters (the
// list view's label buffer), so a longer name would be cut on the screen
// while the database kept it whole; the task's hand-off payload (16-bit
// text length) and the log's TEXT columns carry far more. A DNS name is at
// most 253 characters, so no usable address is longer.
constexpr std::size_t kHostTextBytes = 255;
