/*
 * Registers the scroll skin with the script runtime, constructible without arguments and listing
 * no members.
 */
#include "quonda/ui/DefaultScrollUI.h"

#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void DefaultScrollUI::reflect(rt::ClassBuilder<DefaultScrollUI>& c) {
    c.name("com.brellwick.quonda.ui.DefaultScrollUI").ctor<>();
}

}  // namespace quonda::ui
