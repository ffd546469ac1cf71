/*
 * Builds a text link on a button without a skin and drives its colour and its click. The face is
 * drawn white and the colour transform supplies the visible tint, set directly in the constructor
 * and animated after that by the hover callback. A click evaluates expr with the link's own vars.
 * The two tints are static, shared by every link and read at each hover change.
 */
#include "quonda/ui/LinkButton.h"

#include "quonda/common/Font.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/lerp/keyframe/ColorKeyframe.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using eventscript::EventHandler;

int32_t LinkButton::HOVER = 0xFFFFFF;
int32_t LinkButton::UNHOVER = 0x999999;

namespace {

// Null while there is no controls hub.
rt::Ref<controls::IControls> adaptiveControls() {
    rt::Ref<controls::ControlsHandler>& hub = controls::ControlsHandler::instance();
    return hub ? rt::Ref<controls::IControls>(hub->get_adaptive().get()) : nullptr;
}

// The height of one line of the font at the asked text size; a font without a size has none.
double lineHeightAt(const rt::Ref<common::Font>& font, int32_t size) {
    const common::Font& f = *rt::checkNotNull(font.get());
    // Scales the font's line height to the asked size: size 16 with line height 20, asked for 24,
    // gives 24 * 20 / 16 = 30. A null font raises an error here, before the base is built.
    return f.size != 0 ? size * f.lineHeight / f.size : 0;
}

double channel(int32_t color, int shift) {
    // Gives one colour byte as a factor from 0 to 1: any channel of 0x999999 is 153 / 255 = 0.6.
    return ((static_cast<uint32_t>(color) >> shift) & 0xFF) / 255.0;
}

}  // namespace

LinkButton::LinkButton(const rt::Ref<common::Font>& font, const rt::String& text, const rt::Dynamic& expr_,
                       int32_t size, double width)
    : StaticButton(adaptiveControls(), 0, 0, width, lineHeightAt(font, size), rt::Dynamic(), nullptr) {
    expr = expr_;
    const double height = lineHeightAt(font, size);
    // White, so that the tint factors alone decide the colour seen; a darker face would be
    // darkened further.
    auto face = addText(rt::make<common::mutable_::Static>(text.isNull() ? rt::Dynamic() : rt::Dynamic(text)), width,
                        height, 0xFFFFFF, size, rt::Dynamic(font), 0, false);
    addChild(face.get());
    vars = EventHandler::createVariables();
    // Without an expression no click function is set here, though hovering still changes the tint.
    if (!expr.isNull()) onClickFunc = rt::bindMethod(this, &LinkButton::runExpr);
    onHoverFunc = rt::bindMethod(this, &LinkButton::hoverChanged);
    display::ColorTransform& ct = *colorTransform;
    ct.set_red(channel(UNHOVER, 16));
    ct.set_green(channel(UNHOVER, 8));
    ct.set_blue(channel(UNHOVER, 0));
}

// The second argument is ignored, so the tint changes the same way whatever set off the hover.
void LinkButton::hoverChanged(bool hover, bool) {
    lerpColor(hover);
}

void LinkButton::lerpColor(bool hover) {
    lerp(lerp::keyframe::ColorKeyframe::fromInt(hover ? HOVER : UNHOVER), 10);
}

void LinkButton::runExpr() {
    // The expression may drop the last reference to this link, so it is held until the call
    // returns.
    rt::Ref<LinkButton> keep(this);
    EventHandler::interpretValue(expr, vars, rt::Dynamic());
}

void LinkButton::setLinkColor(int32_t hover, int32_t unhover) {
    HOVER = hover;
    UNHOVER = unhover;
}

void LinkButton::reflect(rt::ClassBuilder<LinkButton>& c) {
    using B = LinkButton;
    c.name("com.brellwick.quonda.ui.LinkButton")
        .parent<StaticButton>()
        .ctor<rt::Ref<common::Font>, rt::String, rt::Dynamic, int32_t, double>()
        .field("expr", &B::expr)
        .field("vars", &B::vars)
        .method("lerpColor", &B::lerpColor)
        .method("runExpr", &B::runExpr)
        .staticField("HOVER", &B::HOVER)
        .staticField("UNHOVER", &B::UNHOVER)
        .staticMethod("setLinkColor", &B::setLinkColor);
}

}  // namespace quonda::ui
