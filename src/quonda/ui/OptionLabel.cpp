/*
 * Chooses an option's label, with the section deciding whether any language lookup takes place.
 */
#include "quonda/ui/OptionLabel.h"

#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"

namespace quonda::ui {

using common::mutable_::Mutable;

rt::Ref<Mutable> optionLabel(const rt::String& id, const rt::String& section) {
    // Only a null section skips the lookups; a null id then gives a Static holding null.
    if (section.isNull()) return rt::make<common::mutable_::Static>(id.isNull() ? rt::Dynamic() : rt::Dynamic(id));
    // The null default makes a missing title fail the cast below.
    const rt::Dynamic titled = common::Lang::getTextFromTitle(id, rt::Dynamic());
    if (auto* m = titled.as<Mutable>()) return rt::Ref<Mutable>(m);
    return rt::Ref<Mutable>(common::Lang::getText(section, id).as<Mutable>());
}

}  // namespace quonda::ui
