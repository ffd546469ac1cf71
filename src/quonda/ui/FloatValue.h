#pragma once

#include <string>

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// A handle on one setting of an option list: a number exchanged with its row as a fraction from 0 to 1. The id names
// the setting to the list's item handler and is the key of its label. This kind reads and writes nothing itself:
// concrete kinds override getValue and setValue, and the listener operations, which here never call anybody.
class FloatValue : public rt::RefObj {
    RT_CLASS(FloatValue)
public:
    rt::String id;

    explicit FloatValue(const rt::String& id);

    // Raise an error unless overridden.
    virtual double getValue();
    virtual void setValue(double v);
    virtual void addListener(const rt::Dynamic& listener);
    virtual void removeListener(const rt::Dynamic& listener);

    rt::Ref<common::mutable_::Mutable> getLabel(const rt::String& section);
    // The value as the row shows it beside its slider: the slider's share in per cent.
    virtual std::string valueText();
};

}  // namespace quonda::ui
