#include "quonda/display/FieldChange.h"

#include "runtime/Function.h"

namespace quonda::display {

double changeField(double& field, double v, const rt::Dynamic& invalidate) {
    if (field != v) {
        field = v;
        if (!invalidate.isNull()) rt::call(invalidate, rt::Args{});
    }
    return v;
}

}  // namespace quonda::display
