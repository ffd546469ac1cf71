/*
 * Registers the region interface with the script runtime, without a constructor because only
 * implementing classes are created. The default arguments given here repeat those of the C++
 * declarations and must change with them.
 */
#include "quonda/ui/Container.h"

#include "quonda/display/Rectangle2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void Container::reflect(rt::ClassBuilder<Container>& c) {
    c.name("com.brellwick.quonda.ui.Container")
        .noCtor()
        .method("getRootBounds", &Container::getRootBounds)
        .method("getWidth", &Container::getWidth)
        .method("getHeight", &Container::getHeight)
        .method("addDisplay", &Container::addDisplay, {rt::Dynamic(0), rt::Dynamic(false)})
        .method("getControls", &Container::getControls)
        .method("closeWindows", &Container::closeWindows, {rt::Dynamic(), rt::Dynamic(false)});
}

}  // namespace quonda::ui
