/*
 * Edits a single line of text in place. Keys, typed text and pastes change the string inside
 * mutable_, set cursor and cursor_end, and end in updateCursor, which places the caret or
 * selection box and scrolls the text. Pointer events are turned into character indices that move
 * the same two cursors. cursor is the fixed end of a selection and cursor_end the moving one; when
 * they are equal there is only a caret. The stage holds the focus, which decides whether a held
 * key repeats and the caret blinks. init and destroy must pair up, since they add and remove
 * listeners on a shared touch adapter.
 */
#include "quonda/ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "quonda/common/Bounds2D.h"
#include "quonda/common/ByName.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontAttributes.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/InvertRectangle.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/display/Stage.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/text/TextFormat.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "store/StoreAPI.h"

namespace quonda::ui {

using common::Font;
using common::roundInt;
using common::mutable_::Mutable;
using text::CharacterPlacer;
using text::MutableTextDisplayable;
using text::TextFormat;

rt::String TextField::ACTION("action");
// Scratch point shared by all fields, made on first use by transformPoint.
rt::Ref<renderer::Point2D> TextField::point;

namespace {

// The controls the field's container listens to; null for none.
rt::Dynamic controlsOf(const rt::Dynamic& container) {
    if (auto* region = container.as<ui::Container>()) return region->getControls();
    // By name: a script may hand the field its own container object (the constructor and
    // the script-visible "container" field take any value).
    return common::memberByName(container, "getControls", true);
}

// The priority a window over those controls listens at.
int32_t priorityOf(const rt::Dynamic& input) {
    if (auto* own = input.as<controls::IControls>()) return own->currentPriority();
    // By name: a script's container may answer with its own controls object.
    return rt::toInt(common::memberByName(input, "currentPriority", true));
}

// Whether the controls may come with a pointer: the keyboard's or the adaptive ones. A
// script may assign ControlsHandler.instance, but only a hub: its keyboard and adaptive
// controls are the hub's own.
bool pointerControls(const rt::Dynamic& container) {
    // The comparison below is by object identity: controls that merely behave like the hub's do
    // not count.
    const rt::Dynamic input = controlsOf(container);
    if (input.isNull()) return false;
    controls::ControlsHandler* hub = controls::ControlsHandler::instance().get();
    if (!hub) return false;
    const rt::RefObj* keyboard = hub->keyboard.get();
    if (input.asObject() == keyboard) return true;
    // Asked only now: the hub makes its adaptive controls on the first ask.
    const rt::RefObj* adaptive = hub->get_adaptive().get();
    return input.asObject() == adaptive;
}

}  // namespace

namespace {

// The constructor needs this twice: the base class is initialised before the body runs, so the
// default has to be resolved for each separately.
int32_t sizeOrDefault(int32_t size) {
    return size < 0 ? TextFormat::SIZE : size;
}

}  // namespace

TextField::TextField(const rt::Dynamic& container, double width, const rt::String& s, double align_w, int32_t size,
                     int32_t color, int32_t bg, const rt::Ref<Mutable>& font, int32_t max_length)
    : ui::Clickable(nullptr, width, sizeOrDefault(size)), align_w(align_w) {
    size = sizeOrDefault(size);
    width_ = width;
    height_ = size;
    if (bg != 0) {
        auto box = rt::make<display::Rectangle2D>(0, 0, width, size);
        set_displayable(rt::make<display::RectangleDisplayable>(bg, box.get()).get());
    }
    mutable_ = rt::make<Mutable>();
    mutable_->set(rt::Dynamic(s.isNull() ? rt::String("") : s));
    text = rt::make<MutableTextDisplayable>(0, false);
    text->setColor(color);
    if (font) text->setFont(font);
    text->setSize(size);
    text->setText(mutable_);
    this->max_length = max_length;
    this->container = container;
    // init and destroy both read this flag, so it has to keep its value between them for the
    // listeners added to be the ones removed.
    mouse = pointerControls(container);
    scroll = rt::make<display::DisplayObjectContainer>(text.get());
    cursor = cursor_end = length();
    // selection is still null here, so this call only applies the right alignment of align_w 1.0.
    // That step needs text and scroll, which is why they are made first.
    updateCursor();
    // The caret box is one pixel wide, so the scaleX set in updateCursor is its width in pixels.
    auto caret = rt::make<display::Rectangle2D>(0, 0, 1, size);
    selection = rt::make<display::InvertRectangle>(caret.get());
    selection->set_x(getCPos(cursor));
    selection->set_visible(false);
    scroll->addChild(selection.get());
    // The clip stays put while scroll moves inside it, carrying text and selection together, so
    // the caret keeps its place over the characters.
    auto clip = rt::make<display::ScissorSprite>(width, size);
    clip->addChild(scroll.get());
    addChild(clip.get());
}

rt::String TextField::getText() const {
    const rt::String s = MutableTextDisplayable::stringOf(rt::checkNotNull(mutable_.get())->get());
    return s.isNull() ? rt::String("") : s;
}

int32_t TextField::length() const {
    return Font::codePointCount(getText().view());
}

int32_t TextField::clampedIndex(int32_t i) const {
    return std::clamp(i, 0, length());
}

// Indices count characters but the string is cut by bytes, hence the byteOffset calls. An end
// before the start is raised to the start, which makes the call a plain insertion: replace(2, 2,
// "x") turns "abcd" into "abxcd". The cursors are not touched; callers set them and call
// updateCursor afterwards.
void TextField::replace(int32_t from, int32_t to, std::string_view s) {
    const rt::String t = getText();
    const std::string_view v = t.view();
    const size_t a = Font::byteOffset(v, std::max(from, 0));
    const size_t b = std::max(a, Font::byteOffset(v, std::max(to, 0)));
    std::string next(v.substr(0, a));
    next.append(s);
    next.append(v.substr(b));
    rt::checkNotNull(mutable_.get())->set(rt::Dynamic(rt::String(next)));
}

// The x of a character boundary in whole pixels, measured from the start of the text and before
// scrolling. Widths scale by text size over font size, so size 24 with a font of size 12 doubles
// them. A missing font or one of size 0 gives 0, which also avoids dividing by zero.
double TextField::getCPos(int32_t index) {
    rt::Ref<Font> f = getFont();
    if (!f || f->size == 0) return 0;
    return std::floor(CharacterPlacer::getWidth(getDisplayText(), f, getSize() / f->size, 0, index) + 0.5);
}

// Moves both ends, which drops any selection. Neither this nor set_cursor_end limits the value to
// the text.
int32_t TextField::set_cursor(int32_t v) {
    cursor = cursor_end = v;
    updateCursor();
    return v;
}

// Moves only the free end, so the range from cursor to v becomes the selection.
int32_t TextField::set_cursor_end(int32_t v) {
    cursor_end = v;
    updateCursor();
    return v;
}

// Hovering lowers the red multiplier to 0.8. The setter is called only when the value differs.
void TextField::onHover(bool hover, bool) {
    display::ColorTransform* c = rt::checkNotNull(colorTransform.get());
    const double red = hover ? 0.8 : 1.0;
    if (c->red != red) c->set_red(red);
}

bool TextField::onClick() {
    if (rt::Ref<display::Stage> app = display::Stage::current()) app->setFocus(display::InterfaceRef<Focusable>(this));
    return true;
}

// Brings the selection box and the scroll position in line with the cursors. Call it after any
// change to the cursors or the text, as both positions are derived from measured text widths.
void TextField::updateCursor() {
    const double w = width_;
    if (selection) {
        if (hasFocus()) selection->set_visible(true);
        const int32_t lo = std::min(cursor, cursor_end), hi = std::max(cursor, cursor_end);
        selection->set_x(getCPos(lo));
        // Reads back the x set on the line above, so the order matters. With edges at 20 and 50
        // the box starts at 20 and is 30 wide; without a selection it is CURSOR_SIZE wide.
        selection->set_scaleX(lo == hi ? CURSOR_SIZE : getCPos(hi) - selection->get_x());
        const double x = getCPos(cursor_end);
        rt::checkNotNull(scroll.get());
        // Scrolls just far enough to keep cursor_end in view. With w 100 and x 150, a scroll of 0
        // exceeds -51 and becomes -51, putting the caret at pixel 99. If x then drops to 20, -51
        // is below -20 and the scroll becomes -20, putting the caret at the left edge.
        if (scroll->get_x() > w - x - 1)
            scroll->set_x(w - x - 1);
        else if (scroll->get_x() < -x)
            scroll->set_x(-x);
    }
    if (align_w == 1.0) {
        // Right alignment replaces the scroll chosen above while the text fits: w 100 and a text
        // 30 wide give 69. For longer text v is not positive and the scroll that follows the caret
        // stands.
        const double v = w - getCPos(-1) - 1;
        if (v > 0) rt::checkNotNull(scroll.get())->set_x(v);
    }
}

int32_t TextField::getColor() const {
    return rt::checkNotNull(text.get())->getColor();
}
double TextField::getSize() const {
    return rt::checkNotNull(text.get())->getSize();
}
rt::Ref<Font> TextField::getFont() const {
    return rt::checkNotNull(text.get())->getFont();
}
void TextField::setColor(int32_t c) {
    rt::checkNotNull(text.get())->setColor(c);
}
void TextField::setSize(int32_t s) {
    rt::checkNotNull(text.get())->setSize(s);
}
void TextField::setFont(const rt::Ref<Mutable>& f) {
    rt::checkNotNull(text.get())->setFont(f);
}

// Null becomes the empty string and the caret goes to the end. max_length is applied in insert
// only, so a longer text set here is kept whole.
void TextField::setText(const rt::String& s) {
    rt::checkNotNull(mutable_.get())->set(rt::Dynamic(s.isNull() ? rt::String("") : s));
    cursor = cursor_end = length();
    updateCursor();
}

// init and destroy both take their listeners from here, so adding and removing name the same
// method for each number.
rt::Dynamic TextField::pointerListener(int which) {
    switch (which) {
    case 0: return rt::bindMethod(this, &TextField::mouse_down);
    case 1: return rt::bindMethod(this, &TextField::mouse_move);
    case 2: return rt::bindMethod(this, &TextField::mouse_up);
    default: return rt::bindMethod(this, &TextField::lose_focus);
    }
}

void TextField::init(event::Event* e) {
    ui::Clickable::init(e);
    rt::Ref<ui::TouchAdapter> touch = ui::TouchAdapter::instance();
    if (!touch) return;
    if (mouse) {
        // One above the priority of the container's own controls, so the field ranks ahead of the
        // screen it lies on.
        const int32_t p = priorityOf(controlsOf(container)) + 1;
        touch->addEventListener(rt::String(ui::TouchAdapter::DOWN), pointerListener(0), p);
        touch->addEventListener(rt::String(ui::TouchAdapter::MOVE), pointerListener(1), p);
        touch->addEventListener(rt::String(ui::TouchAdapter::UP), pointerListener(2), p);
    }
    // Added even without pointer controls, so that a press outside the field ends the focus in
    // either case. When mouse_down is registered too, whichever runs first clears the focus and
    // the other finds none to clear.
    touch->addEventListener(rt::String(ui::TouchAdapter::DOWN), pointerListener(3), 1000);
}

void TextField::destroy(event::Event* e) {
    ui::Clickable::destroy(e);
    if (rt::Ref<ui::TouchAdapter> touch = ui::TouchAdapter::instance()) {
        if (mouse) {
            touch->removeEventListener(rt::String(ui::TouchAdapter::DOWN), pointerListener(0));
            touch->removeEventListener(rt::String(ui::TouchAdapter::MOVE), pointerListener(1));
            touch->removeEventListener(rt::String(ui::TouchAdapter::UP), pointerListener(2));
        }
        touch->removeEventListener(rt::String(ui::TouchAdapter::DOWN), pointerListener(3));
    }
    // Focus is given up only when an event is passed; a call with null leaves it as it is.
    if (e && hasFocus()) clearFocus();
}

void TextField::advanceFrame(double amount) {
    ui::Clickable::advanceFrame(amount);
    if (!hasFocus()) {
        lastKey = rt::Dynamic();
        return;
    }
    // keyDown arms repeat_ct with 12, and each repeat adds 3. With an amount of 1 per call, a held
    // key repeats on calls 12, 15, 18 and so on. Adding instead of assigning carries the overshoot
    // forward, and one call makes at most one repeat.
    if (!lastKey.isNull()) {
        repeat_ct -= amount;
        if (repeat_ct <= 0) {
            repeat_ct += 3;
            keyDown(rt::toInt(lastKey));
        }
    }
    // A bare caret toggles every CURSOR_CT units of amount, while a selection stays lit.
    if (!hasSelection()) {
        cursor_ct -= amount;
        if (cursor_ct <= 0) {
            cursor_ct += CURSOR_CT;
            rt::checkNotNull(selection.get())->set_visible(!selection->visible);
        }
    } else {
        rt::checkNotNull(selection.get())->set_visible(true);
    }
}

// Asks the stage each time instead of keeping a flag, so there is no copy of the state to fall out
// of step.
bool TextField::hasFocus() const {
    rt::Ref<display::Stage> app = display::Stage::current();
    return app && app->getFocus().object() == static_cast<const rt::RefObj*>(this);
}

void TextField::clearFocus() {
    // Without this check the call would take the focus away from whichever object holds it now.
    if (!hasFocus()) return;
    if (rt::Ref<display::Stage> app = display::Stage::current()) app->setFocus(nullptr);
}

void TextField::insert(const rt::String& given) {
    std::string s = given.str();
    // The selection goes first, so the characters it frees count towards the limit and the text
    // lands where it began.
    clearSelection();
    const int32_t len = length();
    int32_t added = Font::codePointCount(s);
    if (max_length > 0) {
        if (len >= max_length) return;
        // Keeps only what fits, cutting at a character boundary so that no multi-byte character is
        // split. With max_length 5, "abcd" and "xyz" pasted at the end, added becomes 1 and the
        // text "abcdx". A max_length of 0 or less means no limit.
        if (len + added > max_length) {
            added = max_length - len;
            s.resize(Font::byteOffset(s, added));
        }
    }
    const int32_t at = clampedIndex(cursor);
    replace(at, at, s);
    cursor = cursor_end = at + added;
    updateCursor();
}

void TextField::clearSelection() {
    if (!hasSelection()) return;
    // The selection may run backwards, so the ends are sorted first. In "hello" with cursor 4 and
    // cursor_end 1, characters 1 to 3 go, leaving "ho" and the caret at 1.
    const int32_t lo = clampedIndex(std::min(cursor, cursor_end)), hi = clampedIndex(std::max(cursor, cursor_end));
    replace(lo, hi, "");
    cursor = cursor_end = lo;
    updateCursor();
}

rt::String TextField::getSelection() const {
    if (!hasSelection()) return rt::String("");
    const rt::String t = getText();
    const std::string_view v = t.view();
    const size_t a = Font::byteOffset(v, std::max(std::min(cursor, cursor_end), 0));
    const size_t b = Font::byteOffset(v, std::max(std::max(cursor, cursor_end), 0));
    return rt::String(v.substr(a, b - a));
}

// Listeners of "updated" hear of both cases and tell them apart by the flag: true from key 13,
// false from losing focus. ACTION follows only when done is true.
void TextField::action(bool done) {
    dispatchEvent(rt::make<event::ObjectEvent>(rt::String("updated"), rt::Dynamic(done)).get());
    if (done) dispatchEvent(rt::make<event::Event>(ACTION).get());
}

rt::String TextField::onCopy(bool cut) {
    if (!hasSelection()) return rt::String("");
    // Read before the cut, which removes these characters and collapses the cursors.
    const rt::String s = getSelection();
    if (cut) clearSelection();
    return s;
}

void TextField::selectAll() {
    // The order matters: set_cursor moves both ends, so calling it second would collapse the
    // selection again.
    set_cursor(0);
    set_cursor_end(length());
}

// Converts the event's stage position to root and then to local coordinates, in place. The result
// is the shared point, which the next call from any field overwrites, so read it at once.
rt::Ref<renderer::Point2D> TextField::transformPoint(event::TEvent* e) {
    rt::checkNotNull(e);
    if (!point) point = rt::make<renderer::Point2D>();
    point->x = e->stageX;
    point->y = e->stageY;
    if (rt::Ref<display::Stage> app = display::Stage::current()) app->stageToRoot(point.get(), false);
    globalToLocal(point.get(), false);
    return point;
}

// The right edge is outside but the bottom edge is inside: in a field 100 wide and 20 high, x 100
// misses and y 20 hits.
bool TextField::inBounds(const renderer::Point2D* p) const {
    rt::checkNotNull(p);
    return p->x >= 0 && p->x < width_ && p->y >= 0 && p->y <= height_;
}

int32_t TextField::indexAt(event::TEvent* e) {
    // Undoes the scroll, as indices are measured from the start of the text: with scroll at -51, a
    // press at 10 lies 61 pixels into it.
    const double x = transformPoint(e)->x - rt::checkNotNull(scroll.get())->get_x();
    rt::Ref<Font> f = getFont();
    if (!f || f->size == 0) return 0;
    return CharacterPlacer::getIndex(getDisplayText(), f, getSize() / f->size, x);
}

void TextField::mouse_down(event::TEvent* e) {
    if (inBounds(transformPoint(e).get())) {
        cursor = cursor_end = indexAt(e);
        updateCursor();
        onClick();
        // Remembering the pointer's id ties the drag to it, so mouse_move and mouse_up ignore
        // other pointers. -100 stands for no drag.
        doDrag = e->id;
    } else if (hasFocus()) {
        clearFocus();
    }
}

void TextField::mouse_move(event::TEvent* e) {
    if (rt::checkNotNull(e)->id != doDrag) return;
    const int32_t i = indexAt(e);
    if (i != cursor_end) {
        cursor_end = i;
        updateCursor();
    }
}

void TextField::mouse_up(event::TEvent* e) {
    if (rt::checkNotNull(e)->id == doDrag) doDrag = -100;
}

void TextField::lose_focus(event::TEvent* e) {
    if (!inBounds(transformPoint(e).get()) && hasFocus()) clearFocus();
}

void TextField::gainFocus() {
    if (selection) selection->set_visible(true);
    requestOnScreenKeyboard();
}

void TextField::requestOnScreenKeyboard() {
    rt::Ref<display::Stage> app = display::Stage::current();
    if (!app) return;
    // The field's top and bottom edges in window pixels; the keyboard spans the window's width.
    auto top = rt::make<renderer::Point2D>(0, 0);
    auto bottom = rt::make<renderer::Point2D>(0, height_);
    app->rootToStage(localToGlobal(top.get(), false).get(), false);
    app->rootToStage(localToGlobal(bottom.get(), false).get(), false);
    const double y = std::floor(top->y);
    // The callback holds a reference, so the field stays alive for as long as the callback is
    // kept.
    rt::Ref<TextField> self(this);
    // The top is rounded down and the height up to cover partly used rows: edges at 40.5 and 60.75
    // give y 40 and height 21.
    store::StoreAPI::showFloatingTextInput(input_type, 0, roundInt(y), display::Stage::getWidth(),
                                           roundInt(std::ceil(bottom->y - top->y)), [self] { self->clearFocus(); });
}

void TextField::loseFocus() {
    if (selection) selection->set_visible(false);
    // Forgetting the key stops its repetition. The listeners that action calls come last and find
    // the field already settled.
    lastKey = rt::Dynamic();
    action(false);
}

bool TextField::keyDown(int32_t code) {
    // Only a change of key restarts the longer first delay. Repeats sent by advanceFrame carry the
    // same code and keep their shorter beat.
    if (lastKey.isNull() || rt::toInt(lastKey) != code) {
        lastKey = rt::Dynamic(code);
        repeat_ct = 12;
    }
    const bool shift = display::Stage::shiftDown;
    const int32_t len = length();
    switch (code) {
    case 13: action(true); break;
    case 37:
    case 39: {
        const int32_t step = code == 37 ? -1 : 1;
        // Decided from cursor_end before anything moves, so the caret stays within the text in
        // both directions.
        const bool canMove = code == 37 ? cursor_end > 0 : cursor_end < len;
        if (shift) {
            if (canMove) {
                cursor_end += step;
                updateCursor();
            }
            break;
        }
        // Without shift a selection first collapses onto its moving end and the step is then taken
        // from there: in "abcd" with cursor 1 and cursor_end 3, key 39 leaves the caret at 4.
        if (cursor != cursor_end) {
            cursor = cursor_end;
            updateCursor();
        }
        if (canMove) {
            cursor = cursor_end = cursor_end + step;
            updateCursor();
        }
        break;
    }
    case 8:
        if (hasSelection()) {
            clearSelection();
        } else if (cursor >= 1) {
            // Removes the character before the caret: "abcd" with the caret at 2 becomes "acd"
            // with the caret at 1.
            replace(cursor - 1, cursor, "");
            cursor = cursor_end = cursor - 1;
            updateCursor();
        }
        break;
    case 46:
        if (hasSelection()) {
            clearSelection();
        } else if (cursor < len) {
            replace(cursor, cursor + 1, "");
            // The caret's index is unchanged, but the shorter text can shift a right-aligned
            // field.
            updateCursor();
        }
        break;
    case 36:
    case 35: {
        const int32_t to = code == 36 ? 0 : len;
        if (shift) {
            if (cursor_end != to) set_cursor_end(to);
        } else if (cursor != to || cursor_end != to) {
            set_cursor(to);
        }
        break;
    }
    default: break;
    }
    return code != 27;
}

bool TextField::keyUp(int32_t code) {
    // Releasing any key ends the repetition, even if another one is still held.
    lastKey = rt::Dynamic();
    if (display::Stage::ctrlDown && code == 65) selectAll();
    return code != 27;
}

void TextField::reflect(rt::ClassBuilder<TextField>& c) {
    using T = TextField;
    // The seven defaults belong to the trailing parameters, so scripts must pass container and
    // width. Writes to cursor and cursor_end go through their setters, which redraw the caret;
    // reads take the fields directly.
    c.name("com.brellwick.quonda.text.TextField")
        .parent<ui::Clickable>()
        .ctor<rt::Dynamic, double, rt::String, double, int32_t, int32_t, int32_t, rt::Ref<Mutable>, int32_t>(
            {rt::Dynamic(""), rt::Dynamic(0.0), rt::Dynamic(-1), rt::Dynamic(0), rt::Dynamic(-1), rt::Dynamic(),
             rt::Dynamic(-1)})
        .field("mutable", &T::mutable_)
        .field("text", &T::text)
        .field("mouse", &T::mouse)
        .field("__input_type", &T::input_type)
        .property("cursor", &T::cursor, nullptr, &T::set_cursor)
        .property("cursor_end", &T::cursor_end, nullptr, &T::set_cursor_end)
        .field("container", &T::container)
        .field("selection", &T::selection)
        .field("HT", &T::HT)
        .field("scroll", &T::scroll)
        .field("align_w", &T::align_w)
        .field("max_length", &T::max_length)
        .field("CURSOR_SIZE", &T::CURSOR_SIZE)
        .field("cursor_ct", &T::cursor_ct)
        .field("lastKey", &T::lastKey)
        .field("repeat_ct", &T::repeat_ct)
        .field("doDrag", &T::doDrag)
        .method("getContainer", &T::getContainer)
        .method("getCPos", &T::getCPos)
        .method("onHover", &T::onHover)
        .method("onClick", &T::onClick)
        .method("updateCursor", &T::updateCursor)
        .method("getColor", &T::getColor)
        .method("getSize", &T::getSize)
        .method("getFont", &T::getFont)
        .method("setColor", &T::setColor)
        .method("setSize", &T::setSize)
        .method("setFont", &T::setFont)
        .method("getText", &T::getText)
        .method("getDisplayText", &T::getDisplayText)
        .method("setText", &T::setText)
        .method("init", &T::init)
        .method("destroy", &T::destroy)
        .method("advanceFrame", &T::advanceFrame)
        .method("hasFocus", &T::hasFocus)
        .method("gainFocus", &T::gainFocus)
        .method("clearFocus", &T::clearFocus)
        .method("loseFocus", &T::loseFocus)
        .method("insert", &T::insert)
        .method("hasSelection", &T::hasSelection)
        .method("clearSelection", &T::clearSelection)
        .method("getSelection", &T::getSelection)
        .method("action", &T::action)
        .method("onPaste", &T::onPaste)
        .method("textInput", &T::textInput)
        .method("canCopy", &T::canCopy)
        .method("onCopy", &T::onCopy)
        .method("selectAll", &T::selectAll)
        .method("keyDown", &T::keyDown)
        .method("keyUp", &T::keyUp)
        .method("transformPoint", &T::transformPoint)
        .method("inBounds", &T::inBounds)
        .method("mouse_down", &T::mouse_down)
        .method("mouse_move", &T::mouse_move)
        .method("mouse_up", &T::mouse_up)
        .method("lose_focus", &T::lose_focus)
        .staticFieldReadOnly("ACTION", &T::ACTION)
        .staticField("point", &T::point)
        .constant("CURSOR_CT", rt::Dynamic(CURSOR_CT));
}

}  // namespace quonda::ui
