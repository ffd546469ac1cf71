#include "quonda/ui/ScrollWindow.h"

#include "quonda/ui/Container.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

ScrollWindow::ScrollWindow(rt::Ref<Container> container_, rt::Dynamic windowSkin_, rt::Dynamic renderer_, int32_t rows_,
                           int32_t columns_, rt::Dynamic scrollSkin_, double halign_, double valign_, bool modal_,
                           bool darken_, bool animate_, bool closeButton_, double padTop_)
    : ClickableWindow(std::move(container_), nullptr, nullptr, modal_, darken_, animate_, halign_, valign_),
      windowSkin(std::move(windowSkin_)),
      renderer(std::move(renderer_)),
      rows(rows_),
      columns(columns_),
      scrollSkin(std::move(scrollSkin_)),
      closeButton(closeButton_),
      padTop(padTop_),
      items(rt::makeArray()) {}

void ScrollWindow::addItem(const rt::Dynamic& item) {
    items->items.push_back(item);
}

void ScrollWindow::clearItems() {
    items->items.clear();
}

void ScrollWindow::reflect(rt::ClassBuilder<ScrollWindow>& c) {
    c.name("com.brellwick.quonda.ui.ScrollWindow")
        .parent<ClickableWindow>()
        .ctor<rt::Ref<Container>, rt::Dynamic, rt::Dynamic, int32_t, int32_t, rt::Dynamic, double, double, bool, bool,
              bool, bool, double>({rt::Dynamic(0.5), rt::Dynamic(0.0), rt::Dynamic(false), rt::Dynamic(false),
                                   rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic(PAD_TOP)})
        .field("windowSkin", &ScrollWindow::windowSkin)
        .field("renderer", &ScrollWindow::renderer)
        .field("rows", &ScrollWindow::rows)
        .field("columns", &ScrollWindow::columns)
        .field("scrollSkin", &ScrollWindow::scrollSkin)
        .field("closeButton", &ScrollWindow::closeButton)
        .field("padTop", &ScrollWindow::padTop)
        .field("items", &ScrollWindow::items)
        .field("windowWidth", &ScrollWindow::windowWidth)
        .field("windowHeight", &ScrollWindow::windowHeight)
        .method("addItem", &ScrollWindow::addItem)
        .method("clearItems", &ScrollWindow::clearItems)
        .method("getWidth", &ScrollWindow::getWidth)
        .method("getHeight", &ScrollWindow::getHeight);
}

}  // namespace quonda::ui
