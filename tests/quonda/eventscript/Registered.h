#pragma once

#include "platform/Register.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/event/Register.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace eventstest {

// The classes the views and the runner reach by name (iterators, nodes, interpreter).
inline void registerAll() {
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    platform::registerClasses();
    quonda::common::registerClasses();
    quonda::common::mutable_::registerClasses();
    quonda::event::registerClasses();
    quonda::registerClasses();
}

}  // namespace eventstest
