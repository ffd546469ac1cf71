/*
 * Turns a list of options, and optionally a list of colours, into the functions and the count that
 * MutableOptionValue takes. The constructor wraps each list in a function that looks an entry up
 * by number when called. The count, and the decision whether colours are used at all, are fixed at
 * construction, while the lookups accept any index.
 */
#include "quonda/ui/ArrayOptionValue.h"

#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "runtime/ArrayBase.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

namespace {

// Raises an error for null and for anything that is not an array, so a bad option list fails while
// the object is being made.
int32_t optionCountOf(const rt::Dynamic& options) {
    auto* list = options.as<rt::ArrayBase>();
    if (!list) options.isNull() ? rt::nullObjectReference() : rt::invalidCast();
    return list->length();
}

// An index outside the list gives null instead of an error. The count is fixed but the list may
// shrink later, so such an index can occur.
rt::Dynamic arrayEntry(const rt::Dynamic& list, int32_t i) {
    auto* a = list.as<rt::ArrayBase>();
    if (!a || i < 0 || i >= a->length()) return {};
    return a->get(i);
}

// Colours are used for all options or for none: three options with two colours give null here, as
// do missing colours. The lengths are compared only this once.
rt::Dynamic optionColorsFor(const rt::Dynamic& options, const rt::Dynamic& colors) {
    auto* c = colors.as<rt::ArrayBase>();
    if (!c || c->length() != optionCountOf(options)) return {};
    return rt::CapturingFunction::make(
        {colors},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            return rt::Dynamic(ArrayOptionValue::getCol(held[0], a.empty() ? 0 : rt::argToInt(a[0])));
        },
        1);
}

}  // namespace

ArrayOptionValue::ArrayOptionValue(const rt::String& id_, const rt::Ref<Mutable>& value_, const rt::Dynamic& options,
                                   const rt::Dynamic& colors_)
    : MutableOptionValue(
          id_, value_,
          rt::CapturingFunction::make(
              {options},
              [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                  // A call without an argument asks for entry 0.
                  return rt::Dynamic(ArrayOptionValue::getValue(held[0], a.empty() ? 0 : rt::argToInt(a[0])));
              },
              1),
          0, optionCountOf(options), optionColorsFor(options, colors_)) {}

rt::Ref<Mutable> ArrayOptionValue::getValue(const rt::Dynamic& options, int32_t i) {
    const rt::Dynamic t = arrayEntry(options, i);
    if (!t.isNull()) {
        // The entry's text is tried as a title first. Only when that gives no Mutable does the
        // entry itself, unconverted, become a fixed text below.
        const rt::Dynamic titled = common::Lang::getTextFromTitle(rt::toText(t), rt::Dynamic());
        if (auto* m = titled.as<Mutable>()) return rt::Ref<Mutable>(m);
    }
    return rt::make<common::mutable_::Static>(t);
}

int32_t ArrayOptionValue::getCol(const rt::Dynamic& colors, int32_t i) {
    const rt::Dynamic c = arrayEntry(colors, i);
    // A null entry inside the list also counts as 0.
    return c.isNull() ? 0 : rt::toInt(c);
}

void ArrayOptionValue::reflect(rt::ClassBuilder<ArrayOptionValue>& c) {
    using V = ArrayOptionValue;
    c.name("com.brellwick.quonda.ui.ArrayOptionValue")
        .parent<MutableOptionValue>()
        .ctor<rt::String, rt::Ref<Mutable>, rt::Dynamic, rt::Dynamic>({rt::Dynamic()})
        .staticMethod("getValue", &V::getValue)
        .staticMethod("getCol", &V::getCol);
}

}  // namespace quonda::ui
