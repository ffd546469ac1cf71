#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// A handle on a setting that takes one of a numbered set of options, each with a text and
// a colour. Concrete kinds override getOption, setOption and optionToString (and decide
// what an index outside the options does); the listener operations here never call
// anybody.
class OptionValue : public rt::RefObj {
    RT_CLASS(OptionValue)
public:
    rt::String id;

    explicit OptionValue(const rt::String& id);

    // Raise an error unless overridden.
    virtual int32_t getOption();
    virtual void setOption(int32_t i);
    // The text of option i, or null.
    virtual rt::Ref<common::mutable_::Mutable> optionToString(int32_t i);
    // 0xRRGGBB of option i's text.
    virtual int32_t getColor(int32_t i);
    virtual void addListener(const rt::Dynamic& listener);
    virtual void removeListener(const rt::Dynamic& listener);

    rt::Ref<common::mutable_::Mutable> getLabel(const rt::String& section);
    // The engine's current default text size.
    int32_t getSize();
};

}  // namespace quonda::ui
