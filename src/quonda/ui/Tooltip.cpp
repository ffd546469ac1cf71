/*
 * Builds a message box as a sprite whose child is the text node and whose own drawable is the skin
 * behind it. The constructor lays the text out through draw, places the sprite and may add it to a
 * container. While the tooltip is on a stage, an "updated" event of the message runs updateBG,
 * which measures the text again and replaces the skin. Both draw and updateBG get the skin from
 * box, and show fades the whole sprite with alpha tweens.
 */
#include "quonda/ui/Tooltip.h"

#include "quonda/app/Application.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/MovedDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/DrawableFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using app::Application;
using common::mutable_::Mutable;
using data::ModHandler;

namespace {

const rt::String& tipUpdated() {
    static const rt::String s("updated");
    return s;
}

// The layer the application names for windows; 0 for an application that names none.
int32_t uiLayer() {
    rt::Ref<Application> app = Application::getInstance();
    return app ? app->uiLayer().value_or(0) : 0;
}

}  // namespace

Tooltip::Tooltip(const rt::Ref<Container>& container, double x, double y, const rt::Ref<Mutable>& message_,
                 int32_t color, const rt::Ref<Mutable>& font, bool formatted, bool multiline, int32_t align, bool add)
    : LerpSprite(nullptr) {
    message = message_;
    // draw refuses a null message, so without one there is neither text nor box; text stays null,
    // for which box answers null.
    if (message)
        text = draw(container, rt::Ref<display::DisplayObjectContainer>(this), message, color, font, formatted,
                    multiline, align);
    set_x(x);
    set_y(y);
    // Comes last because adding may put the tooltip on a stage and run init, which reads message.
    if (container && add) container->addDisplay(rt::Dynamic(rt::Ref<Tooltip>(this)), uiLayer());
}

// Returns a plain pointer, so keep holds the reference to the new drawable; the caller must let it
// live until set_displayable has been called.
display::Displayable* Tooltip::box(display::DisplayObject* t, rt::Ref<rt::RefObj>& keep) {
    keep = nullptr;
    if (!t) return nullptr;
    display::Displayable* d = t->displayable.get();
    rt::Ref<display::Rectangle2D> b = d ? d->getBounds() : nullptr;
    if (!b) return nullptr;
    const double w = rt::toNumber(b->width), h = rt::toNumber(b->height);
    // Written so that a size that is not a number counts as none.
    if (!(w != 0 && h != 0 && w == w && h == h)) return nullptr;
    const rt::Dynamic skin = ModHandler::getWindowUI(rt::String("popup"));
    const rt::Dynamic drawn = DrawableFactory::createFrom(skin, w + 2 * PAD, h + 2 * PAD);
    // The bounds are relative to the text node, so its position is added. A text 100 by 20 at x 10
    // with bounds from 0 gets a skin 104 by 24 at x 8.
    auto moved = rt::make<display::MovedDisplayable>(
        drawn.as<display::Displayable>(), t->get_x() + rt::toNumber(b->x) - PAD, t->get_y() + rt::toNumber(b->y) - PAD);
    keep = moved;
    return moved.get();
}

rt::Ref<display::DisplayObject> Tooltip::draw(const rt::Ref<Container>& container,
                                              const rt::Ref<display::DisplayObjectContainer>& sprite,
                                              const rt::Ref<Mutable>& message, int32_t color,
                                              const rt::Ref<Mutable>& font, bool formatted, bool multiline,
                                              int32_t align) {
    rt::checkNotNull(sprite.get());
    rt::checkNotNull(message.get());
    rt::Ref<display::DisplayObject> result;
    if (formatted) {
        double w = container ? container->getWidth() - 16 : 1000;
        if (!multiline) w *= 2;
        auto f = rt::make<text::TileFormattedText>(container ? container->getControls() : rt::Dynamic(), w, true,
                                                   rt::String(), align);
        // Moves the text area left by half its width per step of align, so 1 centres it on the
        // origin. In a container 416 wide w is 400, doubled to 800 without multiline, and the
        // shift is 400.
        f->set_x(f->get_x() - w * 0.5 * align);
        if (f->format) {
            f->format->default_color = color;
            if (font) f->format->default_font = font;
        }
        f->setMutable(message);
        result = f;
    } else {
        auto t = rt::make<text::MutableTextDisplayable>(0, multiline, align);
        t->setColor(color);
        if (font) t->setFont(font);
        t->setText(message);
        result = rt::make<display::DisplayObject>(t.get());
    }
    rt::Ref<rt::RefObj> keep;
    sprite->set_displayable(box(result.get(), keep));
    sprite->addChild(result.get());
    return result;
}

void Tooltip::updateBG(const rt::Dynamic&) {
    rt::Ref<rt::RefObj> keep;
    set_displayable(box(text.get(), keep));
}

void Tooltip::show(bool quick) {
    // Both ways start invisible. The slow one first tweens from 0 to 0, which only passes the
    // time; its completion calls fadeIn, so full opacity comes after 30 frames instead of 10.
    set_alpha(0);
    if (quick) {
        lerp(rt::make<lerp::keyframe::AlphaKeyframe>(1.0), 10);
        return;
    }
    // A bound method, which the collector can follow, rather than a closure holding this.
    lerp(rt::make<lerp::keyframe::AlphaKeyframe>(0.0), 20, rt::bindMethod(this, &Tooltip::fadeIn));
}

void Tooltip::fadeIn() {
    lerp(rt::make<lerp::keyframe::AlphaKeyframe>(1.0), 10);
}

void Tooltip::init(event::Event* e) {
    LerpSprite::init(e);
    // Priority -1 puts updateBG behind listeners of higher priority, so that the text can take up
    // the change before its bounds are measured.
    if (message) message->addEventListener(tipUpdated(), rt::bindMethod(this, &Tooltip::updateBG), -1);
}

void Tooltip::destroy(event::Event* e) {
    LerpSprite::destroy(e);
    // The method is bound anew here, so removal relies on two bindings of the same object and
    // method counting as equal.
    if (message) message->removeEventListener(tipUpdated(), rt::bindMethod(this, &Tooltip::updateBG));
}

void Tooltip::reflect(rt::ClassBuilder<Tooltip>& c) {
    using T = Tooltip;
    // The defaults fill the last parameters and repeat those in the header; change both together,
    // or scripts and C++ callers get different tooltips.
    c.name("com.brellwick.quonda.ui.Tooltip")
        .parent<lerp::LerpSprite>()
        .ctor<rt::Ref<Container>, double, double, rt::Ref<Mutable>, int32_t, rt::Ref<Mutable>, bool, bool, int32_t,
              bool>({rt::Dynamic(0xFFFFFF), rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic(1),
                     rt::Dynamic(true)})
        .field("message", &T::message)
        .field("text", &T::text)
        .method("init", &T::init)
        .method("destroy", &T::destroy)
        .method("updateBG", &T::updateBG, {rt::Dynamic()})
        .method("show", &T::show, {rt::Dynamic(false)})
        .staticMethod("draw", &T::draw,
                      {rt::Dynamic(0xFFFFFF), rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic(1)});
}

}  // namespace quonda::ui
