/*
 * Builds a window around one ListSprite and sizes it as cells times columns or rows plus a margin
 * on both sides. The constructor works the size out from its renderer argument, since the base is
 * built before the grid exists. Later getWidth and getHeight read the grid's current fields, so
 * they follow changes made to those. New items are passed straight to the grid.
 */
#include "quonda/ui/ListWindow.h"

#include "quonda/display/Displayable.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/ListItemRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

namespace {

// Three columns of 40 give 40 * 3 + 2 * 4 = 128. A null renderer raises an error while the base is
// still being prepared.
double cellsWidth(const display::InterfaceRef<ListItemRenderer>& r, int32_t cols) {
    return rt::checkNotNull(r.get())->getWidth() * cols + 2 * ListWindow::PAD;
}

// The null item asks for the nominal row height, so items that turn out taller do not enlarge the
// window.
double cellsHeight(const display::InterfaceRef<ListItemRenderer>& r, int32_t rows) {
    return rt::checkNotNull(r.get())->getHeight(rt::Dynamic()) * rows + 2 * ListWindow::PAD;
}

}  // namespace

ListWindow::ListWindow(rt::Ref<Container> container_, const rt::Dynamic& ui,
                       const display::InterfaceRef<ListItemRenderer>& renderer, int32_t rows, int32_t cols,
                       bool darken_, bool animate, bool closeButton, double halign_, double valign_)
    : ClickableWindow(std::move(container_),
                      rt::make<renderer::Point2D>(cellsWidth(renderer, cols), cellsHeight(renderer, rows)),
                      DrawableFactory::createFrom(ui, cellsWidth(renderer, cols), cellsHeight(renderer, rows))
                          .as<display::Displayable>(),
                      true, darken_, animate, halign_, valign_) {
    // The grid gets the window's own list, so its clickable items and the close button share one
    // focus list.
    rt::Ref<ClickableList> list = clickables->clickables;
    sprite = rt::make<ListSprite>(list, renderer, rows, cols);
    // Set before any item is added: the offsets are applied as each item is placed and do not move
    // earlier ones.
    sprite->offsetX = PAD;
    sprite->offsetY = PAD;
    addChild(sprite.get());
    if (closeButton) {
        // Positioned at the window's full width and at its top, so x is 128 in the example of
        // three columns of 40.
        auto button = rt::make<CloseButton>(rt::Dynamic(this), cellsWidth(renderer, cols), 0);
        addChild(button.get());
        rt::checkNotNull(list.get())->add(button);
    }
}

// A null renderer means the grid's own. The result is null when the renderer made no display
// object.
rt::Dynamic ListWindow::addItem(const rt::Dynamic& item, const display::InterfaceRef<ListItemRenderer>& renderer) {
    return rt::checkNotNull(sprite.get())->addMixedItem(item, renderer);
}

double ListWindow::getWidth() {
    ListSprite* s = rt::checkNotNull(sprite.get());
    return s->cols * rt::checkNotNull(s->renderer.get())->getWidth() + 2 * PAD;
}

// Counts nominal rows, so adding more items than rows times columns leaves the result unchanged.
double ListWindow::getHeight() {
    ListSprite* s = rt::checkNotNull(sprite.get());
    return s->rows * rt::checkNotNull(s->renderer.get())->getHeight(rt::Dynamic()) + 2 * PAD;
}

void ListWindow::reflect(rt::ClassBuilder<ListWindow>& c) {
    using W = ListWindow;
    c.name("com.brellwick.quonda.ui.ListWindow")
        .parent<ClickableWindow>()
        .ctor<rt::Ref<Container>, rt::Dynamic, display::InterfaceRef<ListItemRenderer>, int32_t, int32_t, bool, bool,
              bool, double, double>(
            {rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(0.5), rt::Dynamic(0.5)})
        .staticProperty(
            "PAD", +[]() { return PAD; })
        .field("sprite", &W::sprite)
        .method("addItem", &W::addItem, {rt::Dynamic()})
        .method("getWidth", &W::getWidth)
        .method("getHeight", &W::getHeight);
}

}  // namespace quonda::ui
