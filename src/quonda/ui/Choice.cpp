#include "quonda/ui/Choice.h"

#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::ui {

Choice::Choice(rt::Ref<rt::ArrayObj> options_, rt::Dynamic buttonSkin_, rt::String section_,
               rt::Ref<rt::ArrayObj> functions_, int32_t width_, int32_t count_, bool flag_, double halign_,
               double valign_, int32_t columns_)
    : options(options_ ? std::move(options_) : rt::makeArray()),
      functions(functions_ ? std::move(functions_) : rt::makeArray()),
      buttonSkin(std::move(buttonSkin_)),
      section(std::move(section_)),
      width(width_),
      count(count_),
      flag(flag_),
      halign(halign_),
      valign(valign_),
      columns(columns_) {}

void Choice::onSelect(const rt::Dynamic& value) {
    rt::Ref<Choice> keep(this);
    const auto& items = options->items;
    size_t index = items.size();
    if (value.isInt()) {
        if (value.asInt() >= 0) index = static_cast<size_t>(value.asInt());
    } else {
        for (size_t i = 0; i < items.size(); ++i) {
            if (rt::dynamicEquals(items[i], value)) {
                index = i;
                break;
            }
        }
    }
    if (index >= items.size() || index >= functions->items.size()) return;
    const rt::Dynamic fn = functions->items[index];
    doClose();
    if (!fn.isNull()) rt::call(fn, rt::Args());
}

void Choice::reflect(rt::ClassBuilder<Choice>& c) {
    c.name("com.brellwick.quonda.ui.Choice")
        .parent<Window>()
        .ctor<rt::Ref<rt::ArrayObj>, rt::Dynamic, rt::String, rt::Ref<rt::ArrayObj>, int32_t, int32_t, bool, double,
              double, int32_t>({rt::Dynamic(true), rt::Dynamic(0.5), rt::Dynamic(0.5), rt::Dynamic(1)})
        .field("options", &Choice::options)
        .field("functions", &Choice::functions)
        .field("buttonSkin", &Choice::buttonSkin)
        .field("section", &Choice::section)
        .field("width", &Choice::width)
        .field("count", &Choice::count)
        .method("onSelect", &Choice::onSelect);
}

}  // namespace quonda::ui
