/*
 * The constructor stacks the title image, the heading and the option buttons, measures the column,
 * puts a plate behind it, centres it and fades it in. A chosen button comes back through the item
 * handler to onSelect, which either opens a window over the menu or starts the fade-out and calls
 * the paired function. The measured `size` is kept, so a resize only has to repeat place. init and
 * destroy bracket the two things the menu takes from the application: the resize listener and, for
 * a pausing menu, the pause.
 */
#include "ui/MenuWindow.h"

#include "quonda/adv/ModList.h"
#include "quonda/app/Application.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/DrawableFactory.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "ui/MenuButton.h"
#include "ui/MenuScreen.h"

namespace ui {

// The base class is initialised first, so it can use container_ before the member initialiser
// moves it away. Null options become an empty list, while null functions stay null and functionFor
// copes with them.
MenuWindow::MenuWindow(rt::Ref<quonda::ui::Container> container_, rt::Ref<rt::ArrayObj> options_,
                       rt::Ref<rt::ArrayObj> functions_, bool paused_)
    : ClickableSprite(container_),
      container(std::move(container_)),
      options(options_ ? std::move(options_) : rt::make<rt::ArrayObj>()),
      functions(std::move(functions_)),
      paused(paused_) {
    // The title image; a missing tile is reported by the lookup and left out.
    if (rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::get(rt::String("window.title"))) {
        auto* drawable = tile->createDisplay().as<quonda::display::Displayable>();
        auto image = rt::make<quonda::display::DisplayObject>(drawable);
        // Centres the image on the column: a tile 200 wide lands at x 50, and one wider than 300
        // gets a negative x and overhangs both sides equally.
        image->set_x((BWIDTH - tile->getWidth()) * 0.5);
        image->set_y(-14);
        addChild(image.get());
    }
    auto heading = rt::make<quonda::text::MutableTextDisplayable>(BWIDTH, false, 1);
    heading->setSize(20);
    heading->setColor(0xFFFFFF);
    heading->setText(quonda::common::Lang::getText(rt::String("common"), rt::String("menu"))
                         .asRef<quonda::common::mutable_::Mutable>());
    auto headingNode = rt::make<quonda::display::DisplayObject>(heading.get());
    headingNode->set_y(-12);
    addChild(headingNode.get());
    // Three buttons 50 high stand at y 40, 102 and 164 with delays 0, 10 and 20, and y ends at
    // 226. A button without bounds advances y by PAD alone.
    double y = 40, delay = 0;
    const quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler(this);
    // Loops over a copy, because the list is shared with whoever passed it in, and a change to it
    // during the loop would invalidate the iteration.
    for (const rt::Dynamic& option : std::vector<rt::Dynamic>(options->items)) {
        const rt::String id = option.isString() ? option.asString() : rt::toText(option);
        auto button = rt::make<MenuButton>(handler, id, 0, y, BWIDTH, delay);
        addChild(button.get());
        addClickable(button);
        y += button->bounds ? button->bounds->max_y - button->bounds->min_y + PAD : PAD;
        delay += 10;
    }
    // Takes off the gap after the last button, so 226 becomes a height of 214. addPlate and place
    // both read `size`, so it has to be set before them.
    size = rt::make<quonda::renderer::Point2D>(BWIDTH, y - PAD);
    addPlate();
    place();
    set_alpha(0);
    lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(1), 10);
}

// The plate the heading and the buttons stand on, so that what lies behind the menu (the
// title's island, the paused view) does not show between its buttons.
void MenuWindow::addPlate() {
    const rt::Dynamic skin = quonda::data::ModHandler::getWindowUI(rt::String("menu"));
    // For a column 214 high the plate is 340 by 262. Placed at -20, -28, it ends 20 beyond the
    // column on the right and at the bottom.
    const rt::Dynamic drawable =
        quonda::ui::DrawableFactory::createFrom(skin, BWIDTH + 2 * PLATE_MARGIN, size->y + PLATE_TOP + PLATE_MARGIN);
    auto* shown = drawable.as<quonda::display::Displayable>();
    if (!shown) return;
    auto plate = rt::make<quonda::display::DisplayObject>(shown);
    plate->set_x(-PLATE_MARGIN);
    plate->set_y(-PLATE_TOP);
    // Index 0 puts the plate behind the image, heading and buttons that were added earlier.
    addChildAt(plate.get(), 0);
}

void MenuWindow::place() {
    const double cw = container ? container->getWidth() : 0, ch = container ? container->getHeight() : 0;
    // The position has to be set before the backdrop, whose rectangle is in the menu's own
    // coordinates and starts at minus that position. In a 1280 by 720 container a menu 214 high
    // stands at 490, 253, so the rectangle runs from -490, -253 and covers the container exactly.
    set_x((cw - BWIDTH) * 0.5);
    set_y((ch - size->y) * 0.5);
    // Dims the whole container behind the menu.
    set_displayable(rt::make<quonda::display::RectangleDisplayable>(
                        int32_t(0x40000000), rt::make<quonda::display::Rectangle2D>(-get_x(), -get_y(), cw, ch).get())
                        .get());
}

void MenuWindow::onResize(quonda::event::Event*) {
    // Keeps the menu alive until place is done, even if its other holders let go of it meanwhile.
    rt::Ref<MenuWindow> keep(this);
    place();
}

void MenuWindow::listenToResize(bool on) {
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    if (!app) return;
    const rt::String& type = quonda::event::Event::resizeType();
    // Removing first means that a repeated init does not leave two listeners. Each call makes a
    // new binding, so removal depends on bindings of the same object and method comparing equal.
    app->removeEventListener(type, rt::bindMethod(this, &MenuWindow::onResize));
    // The game root lays the screen out before it tells the windows, so the container's
    // size is the new one here.
    if (on) app->addEventListener(type, rt::bindMethod(this, &MenuWindow::onResize));
}

rt::Dynamic MenuWindow::functionFor(const rt::Dynamic& option) const {
    if (!options || !functions) return rt::Dynamic();
    for (size_t i = 0; i < options->items.size(); ++i) {
        if (!rt::dynamicEquals(options->items[i], option)) continue;
        // The first match decides, even if it has no partner: with three options and one function,
        // the third option gives null.
        return i < functions->items.size() ? functions->items[i] : rt::Dynamic();
    }
    return rt::Dynamic();
}

void MenuWindow::onSelect(const rt::Dynamic& option) {
    // An option that is no string gets an empty id here, so it passes both built-in cases and goes
    // to functionFor.
    const std::string_view id = option.isString() ? option.asString().view() : std::string_view();
    if (id == "mods") {
        const rt::Dynamic renderer = quonda::data::ModHandler::vars
                                         ? quonda::data::ModHandler::vars->get(rt::String("modRenderer"))
                                         : rt::Dynamic();
        // Without a mod renderer or a container the choice does nothing and the menu stays open.
        if (renderer.isNull() || !container) return;
        const auto list = rt::make<quonda::adv::ModList>(container, renderer.asRef<quonda::eventscript::IXml>());
        container->addDisplay(rt::Dynamic(list), 2);
        return;
    }
    if (id == "options") {
        MenuScreen::showWindow(rt::Dynamic(container), rt::String("options"));
        return;
    }
    // onCancel only starts the fade-out, and the function is called without waiting for it. The
    // menu can therefore still be on stage, and still hold its pause, while the function runs.
    const rt::Dynamic f = functionFor(option);
    onCancel();
    if (!f.isNull()) rt::call(f, {rt::Dynamic(container)});
}

// The callback holds a reference to the menu, which keeps it alive until the fade ends and remove
// can take it off.
void MenuWindow::onCancel() {
    lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(0), 10,
         rt::CapturingFunction::make(
             {rt::Dynamic(rt::Ref<MenuWindow>(this))},
             [](const std::vector<rt::Dynamic>& held, rt::Args) {
                 if (auto* menu = held[0].as<MenuWindow>()) menu->remove();
                 return rt::Dynamic();
             },
             0));
}

void MenuWindow::init(quonda::event::Event* e) {
    ClickableSprite::init(e);
    listenToResize(true);
    // holdsPause records that this menu has paused the application, so a second init does not
    // pause again and one unpause is enough.
    if (paused && !holdsPause) {
        if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance()) {
            app->pause();
            holdsPause = true;
        }
    }
}

void MenuWindow::destroy(quonda::event::Event* e) {
    ClickableSprite::destroy(e);
    listenToResize(false);
    // A call with a null event leaves the pause and the flag as they are. Otherwise the flag is
    // cleared before unpausing, so a nested destroy cannot unpause twice.
    if (!e || !holdsPause) return;
    holdsPause = false;
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance()) app->unpause();
}

void MenuWindow::reflect(rt::ClassBuilder<MenuWindow>& c) {
    c.name("ui.MenuWindow")
        .parent<quonda::ui::ClickableSprite>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Ref<rt::ArrayObj>, rt::Ref<rt::ArrayObj>, bool>()
        .staticFieldReadOnly("PAD", &MenuWindow::PAD)
        .staticFieldReadOnly("BWIDTH", &MenuWindow::BWIDTH)
        .fieldReadOnly("container", &MenuWindow::container)
        .fieldReadOnly("options", &MenuWindow::options)
        .fieldReadOnly("functions", &MenuWindow::functions)
        .fieldReadOnly("paused", &MenuWindow::paused)
        .method("onSelect", static_cast<void (MenuWindow::*)(const rt::Dynamic&)>(&MenuWindow::onSelect))
        .method("onCancel", &MenuWindow::onCancel)
        .method("onHover",
                static_cast<void (MenuWindow::*)(const rt::Dynamic&, const rt::Dynamic&)>(&MenuWindow::onHover),
                {rt::Dynamic()})
        .method("isEnabled", &MenuWindow::isEnabled);
}

}  // namespace ui
