#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// What the handles on one setting of an option list (BoolValue, FloatValue, StringValue)
// share: the id that names the setting to the list's item handler and is the key of its
// label, and the operations concrete kinds override. A handle reads and writes nothing
// itself: getValue and setValue raise an error that names the kind, and the listener
// operations never call anybody. V is what getValue answers, P what setValue takes.
template <class V, class P = V>
class SettingHandle : public rt::RefObj {
public:
    rt::String id;

    // kind: the class name the errors give ("BoolValue"), a string that outlives the handle.
    SettingHandle(const rt::String& id, const char* kind);

    // Raise an error unless overridden.
    virtual V getValue();
    virtual void setValue(P v);
    virtual void addListener(const rt::Dynamic& listener);
    virtual void removeListener(const rt::Dynamic& listener);

    rt::Ref<common::mutable_::Mutable> getLabel(const rt::String& section);

private:
    const char* kind_;
};

extern template class SettingHandle<bool>;
extern template class SettingHandle<double>;
extern template class SettingHandle<rt::String, const rt::String&>;

}  // namespace quonda::ui
