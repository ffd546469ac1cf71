/*
 * Builds a button from the close skin and forwards its click to whatever object it was given. The
 * public constructor fetches the skin once and hands it to the private one, which needs its height
 * to place the button.
 */
#include "quonda/ui/CloseButton.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ButtonFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using data::ModHandler;

// Moves each button built afterwards to the right and up by this much: it is added to x and
// subtracted from y.
double CloseButton::OFFSET = 0;

// The holder is allocated once and never freed, so the returned reference stays valid until the
// process ends.
rt::Ref<common::mutable_::Mutable>& CloseButton::CLOSE_TEXT() {
    static auto* kept = new rt::Ref<common::mutable_::Mutable>();
    return *kept;
}

namespace {

rt::Dynamic closeSkin() {
    return ModHandler::getButtonUI(rt::String("closebutton"));
}

// A null skin and one that is no ButtonFactory raise different errors.
double closeHeight(const rt::Dynamic& skin) {
    auto ui = display::InterfaceRef<ButtonFactory>::fromValue(skin);
    if (!ui) skin.isNull() ? rt::nullObjectReference() : rt::invalidCast();
    return ui->defaultHeight();
}

}  // namespace

CloseButton::CloseButton(const rt::Dynamic& closeable_, double x, double y)
    : CloseButton(closeable_, x, y, closeSkin()) {}

// The height is used on both axes, which centres a square skin. With a height of 40, an OFFSET of
// 5 and the point (300, 10), the corner is at x = 300 + 5 - 20 = 285 and y = 10 - 20 - 5 = -15.
CloseButton::CloseButton(const rt::Dynamic& closeable_, double x, double y, const rt::Dynamic& skin)
    : Button(OFFSET + x - closeHeight(skin) * 0.5, y - closeHeight(skin) * 0.5 - OFFSET, -1, -1, skin, CLOSE_TEXT(),
             rt::Dynamic()) {
    closeable = closeable_;
}

// Returns true for a disabled button as well, though nothing is closed then. The reference is held
// because closing may release the button.
bool CloseButton::onClick() {
    if (isEnabled()) {
        rt::Ref<CloseButton> keep(this);
        // By name: closeable is a field a script may fill with any object that closes.
        rt::callMethod(closeable, "close", {});
    }
    return true;
}

void CloseButton::reflect(rt::ClassBuilder<CloseButton>& c) {
    using C = CloseButton;
    c.name("com.brellwick.quonda.ui.CloseButton")
        .parent<Button>()
        .ctor<rt::Dynamic, double, double>()
        .field("closeable", &C::closeable)
        .method("onClick", &C::onClick)
        .staticField("OFFSET", &C::OFFSET)
        .staticField("CLOSE_TEXT", &C::CLOSE_TEXT());
}

}  // namespace quonda::ui
