/*
 * Builds one drawable out of a list of child skins by passing each child through
 * DrawableFactory::createFrom at the same size. The shape of the result depends on the child count
 * taken before any child runs, and the children are then visited in list order. The list is shared
 * with scripts through the reflected field.
 */
#include "quonda/ui/CompoundDrawableFactory.h"

#include <utility>
#include <vector>

#include "quonda/display/CompoundDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

CompoundDrawableFactory::CompoundDrawableFactory(rt::Ref<rt::ArrayObj> children_) : children(std::move(children_)) {}

rt::Dynamic CompoundDrawableFactory::makeDrawable(double width, double height) {
    // Held for the calls: a child's script may replace the field.
    const rt::Ref<rt::ArrayObj> list = rt::checkNotNull(children);
    const size_t n = list->items.size();
    if (n == 0) return {};
    if (n == 1) return DrawableFactory::createFrom(list->items[0], width, height);
    std::vector<rt::Dynamic> parts;
    parts.reserve(n);
    // The size is read anew on each pass, since creating a child can change the list; n only picks
    // the case and the reservation.
    for (size_t i = 0; i < list->items.size(); ++i) {
        // Copied out, so the entry stays valid if the list changes during the call.
        const rt::Dynamic child = list->items[i];
        rt::Dynamic d = DrawableFactory::createFrom(child, width, height);
        if (!d.isNull()) parts.push_back(std::move(d));
    }
    auto all = rt::makeArray(std::move(parts));
    return rt::Dynamic(rt::make<display::CompoundDisplayable>(all.get()));
}

void CompoundDrawableFactory::reflect(rt::ClassBuilder<CompoundDrawableFactory>& c) {
    using C = CompoundDrawableFactory;
    c.name("com.brellwick.quonda.ui.CompoundDrawableFactory")
        .parent<AbstractDrawableFactory>()
        .ctor<rt::Ref<rt::ArrayObj>>()
        .field("children", &C::children)
        .method("makeDrawable", &C::makeDrawable);
}

}  // namespace quonda::ui
