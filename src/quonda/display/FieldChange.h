#pragma once

#include "runtime/Dynamic.h"

namespace quonda::display {

// Stores v in field and, when that changed it, calls `invalidate` (unless null). Equal values
// (-0 against +0 included) store nothing and call nothing; NaN never compares equal, so it
// always counts as a change. Returns v.
double changeField(double& field, double v, const rt::Dynamic& invalidate);

}  // namespace quonda::display
