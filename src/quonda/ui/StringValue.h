#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// A handle on one setting of an option list: a text with an optional length limit. The id names the setting
// to the list's item handler and is the key of its label. This kind reads and writes
// nothing itself: concrete kinds override getValue and setValue, and the listener
// operations, which here never call anybody.
class StringValue : public rt::RefObj {
    RT_CLASS(StringValue)
public:
    rt::String id;

    explicit StringValue(const rt::String& id);

    // Raise an error unless overridden.
    virtual rt::String getValue();
    virtual void setValue(const rt::String& v);
    virtual void addListener(const rt::Dynamic& listener);
    virtual void removeListener(const rt::Dynamic& listener);
    // The longest text a row accepts; -1 for no limit.
    virtual int32_t maxLength();

    rt::Ref<common::mutable_::Mutable> getLabel(const rt::String& section);
};

}  // namespace quonda::ui
