/*
 * Joins the texts of the listed values in array order, with delim between neighbours; an empty
 * list gives an empty text. The array is shared with whoever passed it in, and changing it does
 * not by itself empty the cached text, so call update afterwards.
 */
#include "quonda/common/mutable/ListMutable.h"

#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common::mutable_ {

ListMutable::ListMutable(rt::Ref<rt::ArrayObj> l, rt::String d)
    : list(std::move(l)), delim(d.isNull() ? rt::String("") : std::move(d)) {}

rt::Dynamic ListMutable::getValue() {
    // Hold the list: reading a value may run code that replaces the field by name.
    const rt::Ref<rt::ArrayObj> items = list;
    rt::checkNotNull(items.get());
    std::string out;
    for (size_t i = 0; i < items->items.size(); ++i) {
        // The copy holds the element while its get runs, and the size is tested again each round
        // because that code may shorten the array.
        const rt::Dynamic element = items->items[i];
        if (i > 0) out += rt::toText(rt::Dynamic(delim)).view();
        out += rt::toText(rt::checkNotNull(element.as<Mutable>())->get()).view();
    }
    return rt::Dynamic(out);
}

// Each element is required: one that is null or not a Mutable raises the error while the list is
// being collected, before addEventListener has followed any of them.
void ListMutable::sources(std::vector<Mutable*>& out) {
    for (const rt::Dynamic& element : rt::checkNotNull(list.get())->items)
        out.push_back(rt::checkNotNull(element.as<Mutable>()));
}

void ListMutable::reflect(rt::ClassBuilder<ListMutable>& c) {
    c.name("com.brellwick.quonda.common.mutable.ListMutable")
        .parent<Mutable>()
        .ctor<rt::Ref<rt::ArrayObj>, rt::String>()
        .field("list", &ListMutable::list)
        .field("delim", &ListMutable::delim)
        .method("handleEvent", &ListMutable::handleEvent);
}

}  // namespace quonda::common::mutable_
