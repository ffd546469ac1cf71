#pragma once

#include <memory>
#include <vector>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::common::mutable_::testing {

// A listener that keeps the old value of every "updated" event it hears.
struct Recorder {
    std::shared_ptr<std::vector<rt::Dynamic>> olds = std::make_shared<std::vector<rt::Dynamic>>();
    rt::Dynamic fn = rt::makeFunction(
        [o = olds](rt::Args a) {
            o->push_back(rt::checkNotNull(a[0].as<event::ObjectEvent>())->object);
            return rt::Dynamic();
        },
        1);

    void listen(Mutable& m) { m.addEventListener(Mutable::UPDATED, fn); }
    void stop(Mutable& m) { m.removeEventListener(Mutable::UPDATED, fn); }
    size_t count() const { return olds->size(); }
};

}  // namespace quonda::common::mutable_::testing
