/*
 * Draws the input bound to one action and redraws it on each UPDATED event of the bindings. Being
 * added to a stage runs init, which subscribes and draws; removal runs destroy, which
 * unsubscribes. update looks the key up in the bindings and passes either the bound input or the
 * shared NONE text to show, which replaces the displayable. NONE is static: the first renderer
 * that needs it builds it and later ones reuse it.
 */
#include "quonda/ui/KeyRenderer.h"

#include <algorithm>
#include <cmath>

#include "quonda/common/Font.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/AbstractKey.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/Key.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/event/Event.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

int32_t KeyRenderer::WIDTH = 32;
rt::Dynamic KeyRenderer::NONE;

namespace {
// Rounds halves upward for negatives too: 2.5 gives 3 and -2.5 gives -2.
double nearest(double v) {
    return std::floor(v + 0.5);
}
}  // namespace

KeyRenderer::KeyRenderer(const rt::String& key_, const rt::Ref<common::mutable_::Mutable>& controls_, bool no_arrow_)
    : DisplayObjectContainer(nullptr), key(key_), controls(controls_), no_arrow(no_arrow_) {
    addEventListener(rt::String("addedToStage"), rt::bindMethod(this, &KeyRenderer::init));
    addEventListener(rt::String("removedFromStage"), rt::bindMethod(this, &KeyRenderer::destroy));
    // A missing or empty sheet leaves the glyphs at their own size.
    if (const double w = tileWidth(); w > 0) {
        // One sheet cell comes out WIDTH pixels wide: a 16 pixel cell gets 32 / 16 = 2. Both axes
        // take the factor from the width, so the glyph keeps its proportions.
        set_scaleX(WIDTH / w);
        set_scaleY(WIDTH / w);
    }
}

double KeyRenderer::tileWidth() {
    const rt::Dynamic sheet = controls::AbstractKey::key_bitmap();
    if (sheet.isNull()) return 0;
    // By name: the key sheet is a field a script may replace with its own.
    const double w = rt::toNumber(rt::readMember(sheet, "tileWidth", true));
    // A NaN or infinite width from a script's sheet counts as no sheet, so it never reaches the
    // scale or the text size.
    return std::isfinite(w) ? w : 0;
}

void KeyRenderer::init(event::Event*) {
    rt::Ref<KeyRenderer> keep(this);
    // Unsubscribing first keeps a repeated init, such as changeControls followed by addedToStage,
    // from leaving two subscriptions. Each call binds update afresh, so this relies on two
    // bindings of the same object and method comparing equal.
    destroy(nullptr);
    if (controls)
        controls->addEventListener(common::mutable_::Mutable::UPDATED, rt::bindMethod(this, &KeyRenderer::update));
    update(nullptr);
}

void KeyRenderer::destroy(event::Event*) {
    if (controls)
        controls->removeEventListener(common::mutable_::Mutable::UPDATED, rt::bindMethod(this, &KeyRenderer::update));
}

void KeyRenderer::changeControls(const rt::Ref<common::mutable_::Mutable>& controls_) {
    rt::Ref<KeyRenderer> keep(this);
    // The old value has to be unsubscribed before the field is overwritten, because destroy acts
    // on whatever controls holds at that moment.
    destroy(nullptr);
    controls = controls_;
    init(nullptr);
}

void KeyRenderer::update(event::Event*) {
    rt::Ref<KeyRenderer> keep(this);
    if (controls) {
        // A value of another kind than a bindings table shows nothing bound.
        if (auto* settings = controls->get().as<controls::ControlSettings>()) {
            const rt::Dynamic input = settings->getKey(rt::Dynamic(key));
            if (!input.isNull()) {
                showInput(input);
                return;
            }
        }
    }
    // Reached without bindings, with a value of another kind, or when the action has no input.
    if (NONE.isNull()) makeNone();
    show(NONE);
}

// Shows the given input without consulting the bindings; the next update puts the bound one back.
void KeyRenderer::drawKey(const rt::Dynamic& input) {
    rt::Ref<KeyRenderer> keep(this);
    if (input.isNull()) {
        if (NONE.isNull()) makeNone();
        show(NONE);
    } else {
        showInput(input);
    }
}

void KeyRenderer::showInput(const rt::Dynamic& input) {
    auto* k = input.as<controls::Key>();
    // A non-null input that is not a Key raises a cast error instead of falling back to NONE.
    if (!k) rt::invalidCast();
    show(k->createDisplay(no_arrow ? 1 : 0));
}

void KeyRenderer::show(const rt::Dynamic& drawable) {
    set_displayable(display::InterfaceRef<display::Displayable>::fromValue(drawable).get());
}

void KeyRenderer::makeNone() {
    const double tile = tileWidth();
    auto none = rt::make<text::MutableTextDisplayable>(0, false, 1);
    // Stored before the calls below, so an update nested in one of them finds NONE set and does
    // not build a second text.
    NONE = rt::Dynamic(none);
    none->setColor(0xCDCDCD);
    const double half = nearest(tile * 0.5);
    const rt::Dynamic text = common::Lang::getText(rt::String("common"), rt::String("none"));
    auto* observed = text.as<common::mutable_::Mutable>();
    double size = half;
    if (rt::Ref<common::Font> font = none->getFont(); font && observed) {
        const rt::Dynamic current = observed->get();
        const double width = font->stringWidth(current.isNull() ? rt::String("") : rt::toText(current));
        // The text takes half a cell, or less if it would then be wider than three quarters of a
        // cell. With a 32 pixel cell and text 48 wide at font size 16, half is 16 and the fit is
        // 0.75 * 32 * 16 / 48 = 8, so the size is 8. A zero width keeps half and avoids the
        // division.
        if (width > 0) size = std::min(half, nearest(0.75 * tile * font->size / width));
    }
    // Moves the text up by half its size, -4 for size 8, to centre it on the origin.
    if (rt::Ref<text::CharacterPlacer> placer = none->getPlacer()) placer->startY = -size * 0.5;
    none->setSize(static_cast<int32_t>(size));
    if (observed) none->setText(rt::Ref<common::mutable_::Mutable>(observed));
}

void KeyRenderer::reflect(rt::ClassBuilder<KeyRenderer>& c) {
    using K = KeyRenderer;
    c.name("com.brellwick.quonda.ui.KeyRenderer")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::String, rt::Ref<common::mutable_::Mutable>, bool>({rt::Dynamic(false)})
        .field("key", &K::key)
        .field("controls", &K::controls)
        .field("no_arrow", &K::no_arrow)
        .method("init", &K::init)
        .method("update", &K::update)
        .method("destroy", &K::destroy)
        .method("drawKey", &K::drawKey)
        .method("changeControls", &K::changeControls)
        .staticField("WIDTH", &K::WIDTH)
        .staticField("NONE", &K::NONE)
        .staticMethod("makeNone", &K::makeNone);
}

}  // namespace quonda::ui
