/*
 * Adds a check box to a button and ties it to a boolean value. A click flips the value, redraws
 * the box and then runs the normal button click. Between init and destroy the button also listens
 * to the value, so changes made elsewhere reach the box through update.
 */
#include "quonda/ui/ToggleButton.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/BoolValue.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/SkinTiles.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

namespace {

// A negative height asks the skin for its default. A null ui and one that is no button factory
// raise different errors.
double toggleHeightFor(double height, const rt::Dynamic& ui) {
    if (height >= 0) return height;
    auto skin = display::InterfaceRef<ButtonFactory>::fromValue(ui);
    if (!skin) ui.isNull() ? rt::nullObjectReference() : rt::invalidCast();
    return skin->defaultHeight();
}

rt::Dynamic toggleBoxTile() {
    const rt::Ref<tile::Tile> box = tile::Tile::get(rt::String("checkbox.off"));
    if (!box) rt::throwError("No Tile found: checkbox.off");
    return rt::Dynamic(box);
}

}  // namespace

ToggleButton::ToggleButton(const rt::Ref<BoolValue>& value_, double x, double y, double width, double height,
                           const rt::Dynamic& ui, const rt::Ref<common::mutable_::Mutable>& text,
                           const rt::Dynamic& onClickFunc_)
    : ToggleButton(toggleBoxTile(), value_, x, y, width, height, ui, text, onClickFunc_) {}

ToggleButton::ToggleButton(const rt::Dynamic& tile, const rt::Ref<BoolValue>& value_, double x, double y, double width,
                           double height, const rt::Dynamic& ui, const rt::Ref<common::mutable_::Mutable>& text,
                           const rt::Dynamic& onClickFunc_)
    : Button(x, y, width, toggleHeightFor(height, ui), ui, text, onClickFunc_) {
    // The base received its own resolved copy; the parameter may still be negative and is needed
    // below to centre the box.
    height = toggleHeightFor(height, ui);
    value = value_;
    const double tw = SkinTiles::tileWidth(tile);
    const double th = SkinTiles::tileHeight(tile);
    // The label and its drop shadow make room for the box.
    if (inner) {
        // With a tile 16 wide, each text child moves 20 pixels to the right.
        for (int32_t i = 0; i < inner->numChildren(); ++i) {
            rt::Ref<display::DisplayObject> child = inner->getChildAt(i);
            if (dynamic_cast<text::TileFormattedText*>(child.get())) child->set_x(child->get_x() + tw + 4);
        }
    }
    check = rt::make<display::DisplayObject>();
    check->set_x(th);
    // Centres the box vertically: height 30 and a tile 16 high give 7.
    check->set_y((height - th) * 0.5);
    addChild(check.get());
}

void ToggleButton::update(const rt::Dynamic&) {
    // Holds a reference to this button in case the calls below release the last other one.
    rt::Ref<ToggleButton> keep(this);
    const bool on = rt::checkNotNull(value.get())->getValue();
    const rt::Ref<tile::Tile> mark = tile::Tile::get(rt::String(on ? "checkbox.on" : "checkbox.off"));
    const rt::Dynamic drawable = mark ? mark->createDisplay() : rt::Dynamic();
    // When the tile is not found, the box is left without a drawable.
    if (check) check->set_displayable(drawable.as<display::Displayable>());
}

bool ToggleButton::onClick() {
    rt::Ref<ToggleButton> keep(this);
    BoolValue* v = rt::checkNotNull(value.get());
    v->setValue(!v->getValue());
    // Redraws at once, whether or not setValue notifies the listener. The base click comes after
    // it and so sees the new value.
    update(rt::Dynamic());
    return Button::onClick();
}

void ToggleButton::init(event::Event* e) {
    rt::Ref<ToggleButton> keep(this);
    Button::init(e);
    rt::checkNotNull(value.get())->addListener(rt::bindMethod(this, &ToggleButton::update));
    // The constructor leaves the box empty, so the first state is drawn here.
    update(rt::Dynamic());
}

void ToggleButton::destroy(event::Event* e) {
    rt::Ref<ToggleButton> keep(this);
    Button::destroy(e);
    // Binds the same method as init did, so that the value can find the listener to drop.
    if (value) value->removeListener(rt::bindMethod(this, &ToggleButton::update));
}

void ToggleButton::reflect(rt::ClassBuilder<ToggleButton>& c) {
    using B = ToggleButton;
    // Scripts get the constructor without a tile argument, in which only the click function may be
    // left out.
    c.name("com.brellwick.quonda.ui.ToggleButton")
        .parent<Button>()
        .ctor<rt::Ref<BoolValue>, double, double, double, double, rt::Dynamic, rt::Ref<common::mutable_::Mutable>,
              rt::Dynamic>({rt::Dynamic()})
        .field("value", &B::value)
        .field("check", &B::check)
        .method("onClick", &B::onClick)
        .method("update", &B::update)
        .method("init", &B::init)
        .method("destroy", &B::destroy);
}

}  // namespace quonda::ui
