/*
 * Builds the two arrow buttons of an option row and merges the hover of the row and both arrows
 * into one report. Clicks on the arrows become steps of -1 and 1 through onMove. The row and the
 * arrows all send their hover changes to reportHover, which compares them with the state of all
 * three parts before it tells the item handler.
 */
#include "quonda/ui/ArrowOption.h"

#include "quonda/common/mutable/Static.h"
#include "quonda/controls/IControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/StaticButton.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using common::mutable_::Static;
using data::ModHandler;

namespace {

// The size of an arrow: its skin's default one, or 20 x h without a skin.
void arrowSize(const rt::Dynamic& skin, double h, double& w, double& hh) {
    w = 20;
    hh = h;
    if (skin.isNull()) return;
    auto s = display::InterfaceRef<ButtonFactory>::fromValue(skin);
    if (!s) rt::invalidCast();
    w = s->defaultWidth();
    hh = s->defaultHeight();
}

}  // namespace

// A null point skin or a null arrow skin passes, because addArrows has a fallback for both.
void ArrowOption::checkArrowSkins(PointFactory* pts) {
    if (!pts) return;
    for (const rt::Dynamic* skin : {&pts->left, &pts->right})
        if (!skin->isNull() && !display::InterfaceRef<ButtonFactory>::fromValue(*skin)) rt::invalidCast();
}

// Each side chooses its look on its own, so one arrow may have a skin of its own while the other
// uses the common one with a text. Without a right skin and with width 200, the right arrow is 20
// wide and starts at 200 - 20 - 2 = 178. A skin 20 high in a row of 30 starts at y 5.
void ArrowOption::addArrows(const rt::Dynamic& controls, double split, double width, double h, PointFactory* pts) {
    const rt::Dynamic leftSkin = pts ? pts->left : rt::Dynamic();
    const rt::Dynamic rightSkin = pts ? pts->right : rt::Dynamic();
    double lw, lh, rw, rh;
    arrowSize(leftSkin, h, lw, lh);
    arrowSize(rightSkin, h, rw, rh);
    const rt::Dynamic arrowSkin = ModHandler::getButtonUI(rt::String("dirbutton"));
    const rt::Dynamic onHover = rt::bindMethod(this, &ArrowOption::reportHover);
    rt::Ref<controls::IControls> c(controls.as<controls::IControls>());
    left = rt::make<StaticButton>(c, split, (h - lh) * 0.5, lw, lh, leftSkin.isNull() ? arrowSkin : leftSkin,
                                  leftSkin.isNull() ? rt::make<Static>(rt::Dynamic("<")) : nullptr);
    left->onHoverFunc = onHover;
    left->autoRepeat = true;
    left->onClickFunc = rt::bindMethod(this, &ArrowOption::stepLeft);
    addChild(left.get());
    right =
        rt::make<StaticButton>(c, width - rw - 2, (h - rh) * 0.5, rw, rh, rightSkin.isNull() ? arrowSkin : rightSkin,
                               rightSkin.isNull() ? rt::make<Static>(rt::Dynamic(">")) : nullptr);
    right->onHoverFunc = onHover;
    right->autoRepeat = true;
    right->onClickFunc = rt::bindMethod(this, &ArrowOption::stepRight);
    addChild(right.get());
}

void ArrowOption::onHover(bool hover, bool fromPointer) {
    rt::Ref<ArrowOption> keep(this);
    hoverQuietly(hover, fromPointer);
    // Repeated calls with the same state report nothing. The field is set before the report,
    // because reportHover reads it.
    if (hover != isHover) {
        isHover = hover;
        reportHover(hover);
    }
}

void ArrowOption::reportHover(bool hover) {
    const display::InterfaceRef<ItemHandler> h = handler;
    if (!h) return;
    rt::Ref<ArrowOption> keep(this);
    // A part that loses the hover while another still has it reports false against a combined
    // true, and the report is dropped. Moving between the row and an arrow therefore need not look
    // like leaving the row.
    const bool combined = isHover || (left && left->mouseOver) || (right && right->mouseOver);
    if (hover != combined) return;
    // Entering sends the row's current text, leaving sends null.
    h->onHover(hover ? strValue() : rt::Dynamic(), rt::Dynamic(keep));
}

}  // namespace quonda::ui
