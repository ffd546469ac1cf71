#include "quonda/display/DrawableNesting.h"

#include "runtime/Dynamic.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

DrawableNesting::DrawableNesting() {
    if (depth_ >= kMaxDepth) rt::throwValue(rt::Dynamic("Drawables nested too deeply"));
    ++depth_;
}

}  // namespace quonda::display
