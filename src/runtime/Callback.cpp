#include "runtime/Callback.h"

#include <utility>

#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace rt {

Callback::Callback(Dynamic f) : f_(std::move(f)) {
    if (!f_.isNull() && !f_.as<Function>()) nullFunctionPointer();
}

}  // namespace rt
