#pragma once

#include "platform/Firebird.h"

namespace qv {

// The transaction of a look-up: read committed, read only, waiting on locks.
inline fb::TransactionOptions readOnly() { return fb::TransactionOptions::lookup(); }

} // namespace qv
