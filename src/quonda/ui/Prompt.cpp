/*
 * Builds a modal question or notice whose height follows its text. The public constructor measures
 * everything into a Layout first, because the base window needs its size and background up front,
 * and then delegates to the private one, which makes and adds the buttons. Answers with an action
 * go through cancel, which puts that action ahead of onClose and closes the window; onCancel is a
 * separate path with its own callback.
 */
#include "quonda/ui/Prompt.h"

#include <vector>

#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/DrawableFactory.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;
using data::ModHandler;

// These sizes are writable and visible to scripts. They are read during construction, so a change
// affects only prompts made afterwards.
int32_t Prompt::WIDTH = 500;
int32_t Prompt::BWIDTH = 200;
int32_t Prompt::PAD = 30;

// Carries the measured parts from the public constructor to the private one, so nothing is
// measured or created twice.
struct Prompt::Layout {
    rt::Ref<text::TileFormattedText> text;
    // The y position of the answer buttons, with their height in bh below; both are in window
    // pixels.
    double by = 0;
    double bh = 0;
    rt::Dynamic skin;
    rt::Dynamic background;
    double height = 0;
};

namespace {

rt::String promptText(const rt::Dynamic& message) {
    if (message.isNull()) rt::nullObjectReference();
    // An observable message is read once, so the prompt does not follow later changes to it.
    if (auto* m = message.as<Mutable>()) return rt::toText(m->get());
    return rt::toText(message);
}

rt::Ref<Mutable> promptLabel(const rt::Dynamic& label, const char* fallback) {
    // An observable label is used as it is and a plain string is wrapped. Everything else, null
    // included, falls back to the "common" language text under the given key.
    if (auto* m = label.as<Mutable>()) return rt::Ref<Mutable>(m);
    if (label.isString()) return rt::make<common::mutable_::Static>(label);
    return common::Lang::getText(rt::String("common"), rt::String(fallback)).asRef<Mutable>();
}

}  // namespace

Prompt::Prompt(rt::Ref<Container> container_, rt::Dynamic message, rt::Dynamic onAccept_, rt::Dynamic onDecline,
               bool closeButton, rt::Dynamic cancelAction, double halign_, double valign_, bool focusNo,
               rt::Dynamic yesLabel, rt::Dynamic noLabel)
    : Prompt(
          container_,
          [&] {
              Layout l;
              const rt::String text = promptText(message);
              const rt::Dynamic controls = rt::checkNotNull(container_.get())->getControls();
              // The text wraps at the window width less the padding on both sides: 500 - 60 = 440
              // by default.
              l.text = rt::make<text::TileFormattedText>(controls, WIDTH - 2 * PAD, true, text, 1);
              rt::Ref<display::Rectangle2D> b = l.text->displayable ? l.text->displayable->getBounds() : nullptr;
              // Bounds are unscaled, so the text's own scale is applied; text without a drawable
              // counts as height 0.
              const double textHeight = (b ? rt::toNumber(b->height) : 0) * l.text->get_scaleY();
              // With text 40 high the buttons start at 60 + 40 + 2 = 102. If they are 50 high, the
              // window becomes 50 + 102 + 30 = 182.
              l.by = 2 * PAD + textHeight + 2;
              l.skin = ModHandler::getButtonUI(rt::String("default"));
              const auto factory = display::InterfaceRef<ButtonFactory>::fromValue(l.skin);
              l.bh = factory ? factory->defaultHeight() : 0;
              l.height = l.bh + l.by + PAD;
              const rt::Dynamic windowSkin = ModHandler::getWindowUI(rt::String("default"));
              l.background =
                  windowSkin.isNull() ? rt::Dynamic() : DrawableFactory::createFrom(windowSkin, WIDTH, l.height);
              return l;
          }(),
          std::move(onAccept_), std::move(onDecline), closeButton, std::move(cancelAction), halign_, valign_, focusNo,
          std::move(yesLabel), std::move(noLabel)) {}

Prompt::Prompt(rt::Ref<Container> container_, Layout l, rt::Dynamic onAccept_, rt::Dynamic onDecline, bool closeButton,
               rt::Dynamic cancelAction, double halign_, double valign_, bool focusNo, rt::Dynamic yesLabel,
               rt::Dynamic noLabel)
    : ClickableWindow(std::move(container_), rt::make<renderer::Point2D>(WIDTH, l.height),
                      l.background.as<display::Displayable>(), true, true, true, halign_, valign_, nullptr) {
    // Every part is made before any is added, so a part that fails leaves no child behind.
    const rt::Dynamic closeWindow = rt::bindMethod(static_cast<Window*>(this), &Window::close);
    std::vector<rt::Ref<Clickable>> buttons;
    // Without an accept action there is nothing to choose, so one centred button only closes the
    // window and onDecline is not used. By default its x is 30 + (440 - 200) * 0.5 = 150.
    if (onAccept_.isNull()) {
        buttons.push_back(rt::make<Button>(PAD + (WIDTH - 2 * PAD - BWIDTH) * 0.5, l.by, BWIDTH, l.bh, l.skin,
                                           promptLabel(yesLabel, "confirm"), closeWindow));
    } else {
        buttons.push_back(rt::make<Button>(PAD, l.by, BWIDTH, l.bh, l.skin, promptLabel(yesLabel, "yes"),
                                           rt::bindMethod(this, &Prompt::confirm)));
        rt::Dynamic noClick = closeWindow;
        // Without a decline action the second button closes the window directly; otherwise it goes
        // through cancel, so the action joins onClose.
        if (!onDecline.isNull()) {
            noClick = rt::CapturingFunction::make(
                {rt::Dynamic(this), onDecline},
                [](const std::vector<rt::Dynamic>& held, rt::Args) {
                    if (auto* self = held[0].as<Prompt>()) self->cancel(held[1]);
                    return rt::Dynamic();
                },
                0);
        }
        buttons.push_back(
            rt::make<Button>(WIDTH - BWIDTH - PAD, l.by, BWIDTH, l.bh, l.skin, promptLabel(noLabel, "no"), noClick));
    }
    // The close button must be pushed last, because the count of answers and the final
    // addClickable below take it from the end.
    if (closeButton) buttons.push_back(rt::make<CloseButton>(rt::Dynamic(this), WIDTH, 0));

    l.text->set_x(PAD);
    l.text->set_y(PAD);
    addChild(l.text.get());
    // confirm reads this field when clicked, so a later replacement takes effect. Whether there
    // are two buttons was settled above from the original argument.
    onAccept = std::move(onAccept_);
    const size_t answers = closeButton ? buttons.size() - 1 : buttons.size();
    for (size_t i = 0; i < answers; ++i) addClickable(buttons[i]);
    // The selection is moved before the close button is added, so the steps involve only the two
    // answers: one step, and a second if focusNo asks for it. A single button gets no step.
    if (answers == 2) {
        clickables->moveSelection(1, 0, true);
        if (focusNo) clickables->moveSelection(1, 0, true);
    }
    if (closeButton) addClickable(buttons.back());
    _onCancel = std::move(cancelAction);
}

rt::Dynamic Prompt::chain(const rt::Dynamic& f, const rt::Dynamic& next) {
    // If either side is null the other is returned unwrapped, so two nulls give null and no empty
    // wrapper reaches onClose.
    if (next.isNull()) return f;
    if (f.isNull()) return next;
    return rt::CapturingFunction::make(
        {f, next},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            // The order matters: the new action runs before what was already there, and if it
            // throws, the second is not reached.
            rt::call(held[0], rt::Args());
            rt::call(held[1], rt::Args());
            return rt::Dynamic();
        },
        0);
}

void Prompt::confirm() {
    // Despite the name, cancel is the common way to close with an action, so accepting uses it
    // too.
    cancel(onAccept);
}

void Prompt::cancel(const rt::Dynamic& f) {
    rt::Ref<Prompt> keep(this);
    // f is not called here but placed ahead of the existing onClose. Each call adds to the chain,
    // so a second cancel with the same action would hold it twice.
    onClose = chain(f, onClose);
    close();
}

void Prompt::onCancel() {
    rt::Ref<Prompt> keep(this);
    // The cancel callback runs before the base class handles the cancel, and the reference above
    // keeps the prompt alive if that callback lets go of it.
    if (!_onCancel.isNull()) rt::call(_onCancel, rt::Args());
    ClickableWindow::onCancel();
}

void Prompt::reflect(rt::ClassBuilder<Prompt>& c) {
    using P = Prompt;
    c.name("com.brellwick.quonda.ui.Prompt")
        .parent<ClickableWindow>()
        .ctor<rt::Ref<Container>, rt::Dynamic, rt::Dynamic, rt::Dynamic, bool, rt::Dynamic, double, double, bool,
              rt::Dynamic, rt::Dynamic>({rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(0.5), rt::Dynamic(0.5),
                                         rt::Dynamic(true), rt::Dynamic(), rt::Dynamic()})
        .functionField("onAccept", &P::onAccept)
        .functionField("_onCancel", &P::_onCancel)
        .method("onCancel", &P::onCancel)
        .method("confirm", &P::confirm)
        .method("cancel", &P::cancel)
        .staticField("WIDTH", &P::WIDTH)
        .staticField("BWIDTH", &P::BWIDTH)
        .staticField("PAD", &P::PAD);
}

}  // namespace quonda::ui
