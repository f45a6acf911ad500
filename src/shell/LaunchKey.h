#pragma once

#include <cstdint>

namespace qv {

// The key shared by the suite launcher and the module to scramble the database password
// on the command line. K[0] is never used.
inline constexpr int32_t kLaunchKey[4] = {1997, 7, 13, 3};

} // namespace qv
