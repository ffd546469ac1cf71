/*
 * Adds a title band of HT pixels to a scroll window. The base constructor builds the window first;
 * then the list is moved down, the background is made again at the new size, the window is placed
 * again, and the decoration and heading are added. getHeight() depends on the sizing_ flag, so the
 * order of these steps matters.
 */
#include "ui/LabelledScrollWindow.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Displayable.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace ui {

// While the base constructor runs, a virtual call to getHeight() cannot reach the override below,
// which is why the band has to be worked in afterwards.
LabelledScrollWindow::LabelledScrollWindow(rt::Ref<quonda::ui::Container> container_, const rt::Dynamic& ui,
                                           const rt::Ref<quonda::common::mutable_::Mutable>& title,
                                           const quonda::display::InterfaceRef<quonda::ui::ListItemRenderer>& renderer,
                                           int32_t rows, int32_t cols, double halign_, double valign_)
    : ScrollWindow(std::move(container_), ui, renderer, rows, cols,
                   quonda::display::InterfaceRef<quonda::ui::scroll::ScrollUI>(
                       quonda::ui::scroll::ScrollUI::of(quonda::data::ModHandler::getScrollUI(rt::String("default")))),
                   halign_, valign_) {
    quonda::ui::scroll::ScrollList* l = rt::checkNotNull(list.get());
    l->set_y(l->get_y() + HT);
    // The scroll window measured itself without the band: size the background and place
    // the window again with it.
    sizing_ = true;
    // The lowered list already brings the band into the base height, so the flag keeps HT from
    // being counted twice. size is set before makeDrawable(), which is handed no dimensions of its
    // own.
    size = rt::make<quonda::renderer::Point2D>(getWidth(), getHeight());
    const rt::Dynamic background = makeDrawable(ui);
    sizing_ = false;
    set_displayable(background.as<quonda::display::Displayable>());
    place(true);

    const double width = getWidth();
    // A missing tile is reported by the lookup and left out.
    if (rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::get(rt::String("window.title"))) {
        auto image = rt::make<quonda::display::DisplayObject>(tile->createDisplay().as<quonda::display::Displayable>());
        // Centres the tile: a window 400 wide and a tile 200 wide give x = 100. A tile wider than
        // the window gets a negative x and sticks out equally on both sides.
        image->set_x((width - tile->getWidth()) / 2);
        image->set_y(-14);
        addChild(image.get());
    }
    // The text takes the full window width, so its heading needs no x of its own.
    auto text = rt::make<quonda::text::MutableTextDisplayable>(width, false, 1);
    text->setSize(20);
    text->setColor(0xDBC898);
    // A title is required: null is stopped by the check here. The observable itself is handed
    // over, not its present text.
    text->setText(rt::Ref<quonda::common::mutable_::Mutable>(rt::checkNotNull(title.get())));
    auto heading = rt::make<quonda::display::DisplayObject>(text.get());
    heading->set_y(-12);
    addChild(heading.get());
}

double LabelledScrollWindow::getHeight() {
    // A base height of 300 gives 330 in normal use and 300 while sizing_ is set.
    return ScrollWindow::getHeight() + (sizing_ ? 0 : HT);
}

void LabelledScrollWindow::reflect(rt::ClassBuilder<LabelledScrollWindow>& c) {
    c.name("ui.LabelledScrollWindow")
        .parent<quonda::ui::ScrollWindow>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Dynamic, rt::Ref<quonda::common::mutable_::Mutable>,
              quonda::display::InterfaceRef<quonda::ui::ListItemRenderer>, int32_t, int32_t, double, double>(
            {rt::Dynamic(0.5), rt::Dynamic(0.5)})
        .constant("HT", rt::Dynamic(HT))
        .method("getHeight", &LabelledScrollWindow::getHeight);
}

}  // namespace ui
