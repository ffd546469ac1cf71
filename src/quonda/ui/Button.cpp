/*
 * Builds a button from the drawables of a skin and changes which of them is visible as it is
 * hovered, pressed, released or disabled. The constructor stacks the layers and puts the text on
 * last; after that the handlers only switch visibility and shift the text. The visibility of the
 * disabled layer is itself the enabled state, so a button without that layer is always enabled.
 * The hover, press and release handlers set the look first, then run the callback, and place the
 * text after it.
 */
#include "quonda/ui/Button.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/ButtonFactory.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

namespace {

// The skin behind a value handed in by name; null stays null.
display::InterfaceRef<ButtonFactory> buttonSkinOf(const rt::Dynamic& ui) {
    if (ui.isNull()) return {};
    auto skin = display::InterfaceRef<ButtonFactory>::fromValue(ui);
    if (!skin) rt::invalidCast();
    return skin;
}

// A negative size asks for the fallback, which applies only when there is a skin: -1 with a
// fallback of 24 gives 24, while 50 stays 50. Without a skin even a negative size is passed on as
// it is.
double sizeFor(double asked, const display::InterfaceRef<ButtonFactory>& skin, double fallback) {
    return skin && asked < 0 ? fallback : asked;
}

}  // namespace

Button::Button(double x, double y, double width, double height, const rt::Dynamic& ui, const rt::Ref<Mutable>& text,
               const rt::Dynamic& onClickFunc_)
    : Clickable(nullptr, sizeFor(width, buttonSkinOf(ui), buttonSkinOf(ui) ? buttonSkinOf(ui)->defaultHeight() : 0),
                sizeFor(height, buttonSkinOf(ui), buttonSkinOf(ui) ? buttonSkinOf(ui)->defaultHeight() : 0)) {
    params = rt::Dynamic(rt::make<rt::AnonObj>());
    // Null when no skin was given. Such a button has no layers and can have no text either, since
    // addButtonText raises an error for a text without a skin.
    const display::InterfaceRef<ButtonFactory> skin = buttonSkinOf(ui);
    if (skin) {
        if (height < 0) height = skin->defaultHeight();
        if (width < 0) width = skin->defaultHeight();
        const rt::Ref<renderer::BlendMode> blend = skin->getBlendMode();
        pressY = skin->getPressY();
        // A skin may have no drawable for a state. The field then stays null, which the handlers
        // test for press and disabled.
        auto layer = [&](rt::Dynamic drawable, rt::Ref<display::DisplayObjectContainer>& field, bool shown) {
            if (drawable.isNull()) return;
            auto c = rt::make<display::DisplayObjectContainer>(drawable.as<display::Displayable>());
            if (blend) c->blendMode = blend;
            field = c;
            if (!shown) c->set_visible(false);
            addChild(c.get());
        };
        // Only the background starts visible. The disabled layer must start hidden, or the button
        // would begin disabled.
        layer(skin->createBG(width, height), bg, true);
        layer(skin->createHover(width, height), hover, false);
        layer(skin->createPressed(width, height), press, false);
        layer(skin->createDisabled(width, height), disabled, false);
    }
    set_x(x);
    set_y(y);
    // With a press offset the text gets a container of its own that can move alone. Otherwise
    // inner is the button itself, and setting its y would move the whole button, so the handlers
    // ask ownInner() first.
    if (pressY != 0) {
        inner = rt::make<display::DisplayObjectContainer>();
        addChild(inner.get());
    } else {
        inner = rt::Ref<display::DisplayObjectContainer>(this);
    }
    addButtonText(inner, text, width, height, ui);
    onClickFunc = onClickFunc_;
}

bool Button::isEnabled() {
    return !disabled || !disabled->visible;
}

// Does nothing without a disabled layer or when the state is already the one asked for. A change
// also drops the hover and pressed looks and puts the text back at rest, so a button enabled under
// the pointer looks plain until the next onHover.
void Button::setEnabled(bool enabled) {
    if (!disabled || enabled == isEnabled()) return;
    disabled->set_visible(!enabled);
    show(bg, enabled);
    show(hover, false);
    if (ownInner()) inner->set_y(0);
    show(press, false);
}

void Button::onHover(bool hovered, bool fromPointer) {
    // The callback may drop the last other reference to the button, and inner is still used after
    // it. The other handlers hold the button for the same reason.
    rt::Ref<Button> keep(this);
    if (isEnabled()) {
        show(press, false);
        show(bg, !hovered);
        show(hover, hovered);
    } else {
        // A disabled button keeps its layer and shows the hover by a brighter tint of the whole
        // button instead.
        colorTransform->set_contrast(hovered ? 20 : 0);
        colorTransform->set_brightness(hovered ? 20 : 0);
    }
    // Runs for a disabled button too; only the look above depends on the state.
    if (!onHoverFunc.isNull()) rt::call(onHoverFunc, {rt::Dynamic(hovered), rt::Dynamic(fromPointer)});
    if (ownInner()) inner->set_y(0);
}

void Button::onPress(bool fromPointer) {
    rt::Ref<Button> keep(this);
    const bool enabled = isEnabled();
    // Without a pressed layer the current look stays, though the text can still shift below.
    if (enabled && press) {
        show(press, true);
        show(bg, false);
        show(hover, false);
    }
    if (!_onPressFunc.isNull()) rt::call(_onPressFunc, {rt::Dynamic(fromPointer)});
    // The state is asked again because the callback may have disabled the button. In that case
    // setEnabled has already put the text back, and it must not be shifted again.
    if (isEnabled() && ownInner()) inner->set_y(pressY);
}

void Button::onRelease(bool fromPointer) {
    rt::Ref<Button> keep(this);
    // The look goes back to hover, not to the background, which returns with the next
    // onHover(false).
    if (isEnabled() && press) {
        show(press, false);
        show(bg, false);
        show(hover, true);
    }
    if (!_onReleaseFunc.isNull()) rt::call(_onReleaseFunc, {rt::Dynamic(fromPointer)});
    if (ownInner()) inner->set_y(0);
}

bool Button::onClick() {
    rt::Ref<Button> keep(this);
    // The release comes first, so the pressed look is gone before onClickFunc runs, and
    // _onReleaseFunc runs for every click. If that callback disables the button, the test below
    // stops the click.
    onRelease(false);
    if (isEnabled() && !onClickFunc.isNull()) rt::call(onClickFunc, {});
    // True even when the button is disabled or has no click callback.
    return true;
}

// With a null blend the object is returned without any check of its type. Otherwise both values
// must have the right type, or an error is raised before anything changes.
rt::Dynamic Button::updateBlend(const rt::Dynamic& object, const rt::Dynamic& blend) {
    if (!blend.isNull()) {
        auto* o = object.as<display::DisplayObject>();
        if (!o) object.isNull() ? rt::nullObjectReference() : rt::invalidCast();
        auto* b = blend.as<renderer::BlendMode>();
        if (!b) rt::invalidCast();
        o->blendMode = rt::Ref<renderer::BlendMode>(b);
    }
    return object;
}

void Button::addButtonText(const rt::Ref<display::DisplayObjectContainer>& container, const rt::Ref<Mutable>& text,
                           double width, double height, const rt::Dynamic& ui, bool multiline) {
    // Returning before the skin is looked at is what lets a button without a text do without a
    // skin.
    if (!text) return;
    rt::checkNotNull(container.get());
    const display::InterfaceRef<ButtonFactory> skin = buttonSkinOf(ui);
    if (!skin) rt::nullObjectReference();
    const rt::Dynamic font = skin->getFont();
    int32_t color = skin->getTextColor();
    const int32_t size = skin->getTextSize();
    const int32_t align = skin->getTextAlign();
    const double shadow = skin->getDropShadow();
    // The shadow is a second copy of the text, moved by the same distance in x and y. It is added
    // first so that the real text lies over it.
    if (shadow != 0) {
        auto s = addText(text, width, height, 0, size, font, align, multiline);
        const auto c = static_cast<uint32_t>(skin->getDropShadowColor());
        // With the factors at 0 the text's own colour drops out and the added parts alone give the
        // colour: 0x336699 becomes 0.2, 0.4 and 0.6. That is why the copy can be made with colour
        // 0.
        display::ColorTransform& ct = *s->colorTransform;
        ct.set_red(0);
        ct.set_green(0);
        ct.set_blue(0);
        ct.set_redAdd(((c >> 16) & 0xFF) / 255.0);
        ct.set_greenAdd(((c >> 8) & 0xFF) / 255.0);
        ct.set_blueAdd((c & 0xFF) / 255.0);
        s->set_x(s->get_x() + shadow);
        s->set_y(s->get_y() + shadow);
        container->addChild(s.get());
    }
    // A skin colour of -1 selects the default text colour.
    if (color == -1) color = text::TextFormat::COLOR;
    container->addChild(addText(text, width, height, color, size, font, align, multiline).get());
}

// The text is returned without a parent, so the caller can still move or tint it before adding it.
rt::Ref<text::TileFormattedText> Button::addText(const rt::Ref<Mutable>& text, double width, double height,
                                                 int32_t color, int32_t size, const rt::Dynamic& font, int32_t align,
                                                 bool multiline) {
    auto t = rt::make<text::TileFormattedText>(rt::Dynamic(), width, multiline, rt::String(), align);
    text::TextFormat& format = *rt::checkNotNull(t->format.get());
    format.default_color = color;
    // A size of 0 or less, or a null font, leaves the format's own default in place. The format is
    // filled in before setMutable hands over the text.
    if (size > 0) format.default_size = size;
    if (!font.isNull()) format.default_font = rt::make<common::mutable_::Static>(font);
    t->setMutable(rt::checkNotNull(text));
    if (!multiline) {
        // One line is centred by its font size, without measuring: height 30 and size 12 give (30
        // - 12) * 0.5 - 1 = 8.
        t->set_y((height - format.default_size) * 0.5 - 1);
    } else {
        // Several lines are centred by their measured height, so the text must be set by now.
        // Height 60 with bounds of 36 gives 12 - 2 = 10. Without a displayable or bounds the
        // height counts as 0.
        display::Displayable* d = t->displayable.get();
        const rt::Ref<display::Rectangle2D> b = d ? d->getBounds() : nullptr;
        t->set_y((height - (b ? rt::toNumber(b->height) : 0)) * 0.5 - 2);
    }
    return t;
}

void Button::reflect(rt::ClassBuilder<Button>& c) {
    using B = Button;
    // The false given with the last two methods is the default for multiline, their final
    // parameter.
    c.name("com.brellwick.quonda.ui.Button")
        .parent<Clickable>()
        .ctor<double, double, double, double, rt::Dynamic, rt::Ref<Mutable>, rt::Dynamic>()
        .field("bg", &B::bg)
        .field("hover", &B::hover)
        .field("params", &B::params)
        .field("press", &B::press)
        .field("disabled", &B::disabled)
        .field("inner", &B::inner)
        .field("pressY", &B::pressY)
        .functionField("onClickFunc", &B::onClickFunc)
        .functionField("onHoverFunc", &B::onHoverFunc)
        .functionField("_onPressFunc", &B::_onPressFunc)
        .functionField("_onReleaseFunc", &B::_onReleaseFunc)
        .method("isEnabled", &B::isEnabled)
        .method("setEnabled", &B::setEnabled)
        .method("onHover", &B::onHover)
        .method("onClick", &B::onClick)
        .method("onPress", &B::onPress)
        .method("onRelease", &B::onRelease)
        .staticMethod("updateBlend", &B::updateBlend)
        .staticMethod("addButtonText", &B::addButtonText, {rt::Dynamic(false)})
        .staticMethod("addText", &B::addText, {rt::Dynamic(false)});
}

}  // namespace quonda::ui
