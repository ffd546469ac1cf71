#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// A handle on one setting of an option list: a setting that is on or off. The id names the setting
// to the list's item handler and is the key of its label. This kind reads and writes
// nothing itself: concrete kinds override getValue and setValue, and the listener
// operations, which here never call anybody.
class BoolValue : public rt::RefObj {
    RT_CLASS(BoolValue)
public:
    rt::String id;

    explicit BoolValue(const rt::String& id);

    // Raise an error unless overridden.
    virtual bool getValue();
    virtual void setValue(bool v);
    virtual void addListener(const rt::Dynamic& listener);
    virtual void removeListener(const rt::Dynamic& listener);

    rt::Ref<common::mutable_::Mutable> getLabel(const rt::String& section);
};

}  // namespace quonda::ui
