/*
 * Displays formatted text with inline objects among its glyphs, optionally following an observable
 * string. setText drives the work: it clears the children, lets the format lay out the text into a
 * map shared with the displayable, and has renderIcons turn placeholder glyphs into child objects.
 * A source given to setMutable is listened to only while the object is on the stage; init and
 * destroy attach and detach the listener, and update passes the new string to setText.
 */
#include "quonda/text/FormattedText.h"

#include "quonda/common/Character.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/Event.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/WrapCharacterPlacer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ObjectMap.h"
#include "runtime/ScriptException.h"

namespace quonda::text {

using common::Character;
using common::CharacterPos;
using common::mutable_::Mutable;

FormattedText::FormattedText(const rt::Dynamic& controls, double width, bool multiline, const rt::String& text,
                             int32_t alignment, bool wordWrap)
    : DisplayObjectContainer(rt::make<FormattedTextDisplayable>().get()), controls(controls) {
    format = rt::make<TextFormat>(rt::Dynamic(this), width, multiline, alignment, wordWrap);
    // Must come after format is made, since setText lays the text out through it.
    if (!text.isNull()) setText(text);
    addEventListener(rt::String("addedToStage"), rt::bindMethod(this, &FormattedText::init));
    addEventListener(rt::String("removedFromStage"), rt::bindMethod(this, &FormattedText::destroy));
}

// The one place that names the listener, so that adding and removing use the same binding.
rt::Dynamic FormattedText::updater() {
    return rt::bindMethod(this, &FormattedText::update);
}

void FormattedText::setText(const rt::String& text) {
    // Unchanged text skips the whole rebuild, so inline objects are not made again.
    if (text == txt) return;
    txt = text;
    auto* disp = dynamic_cast<FormattedTextDisplayable*>(displayable.get());
    if (!disp) rt::invalidCast();
    // Holds the displayable for the whole rebuild, while children are removed and the layout and
    // icon callbacks run.
    rt::Ref<FormattedTextDisplayable> keep(disp);
    auto map = rt::make<rt::ObjectMap>();
    // The previous text's inline objects are children; left in place, they would stay beside the
    // new ones that finish adds.
    removeAll(0);
    disp->prepare(map);
    // The format gets an empty string for null, while txt keeps the null for the next comparison.
    format->setText(text.isNull() ? rt::String("") : text, map);
    disp->finish(map, [this](display::Rectangle2D* b, CharacterPos* p) { return renderIcons(b, p); });
}

rt::Ref<display::DisplayObject> FormattedText::makeInline(const rt::Dynamic& maker) {
    const rt::Dynamic made = rt::call(maker, {});
    // The check is given a null on purpose, so that a maker returning nothing raises the null
    // error, while a result of another type raises the cast error below.
    if (made.isNull()) rt::checkNotNull(static_cast<display::DisplayObject*>(nullptr));
    rt::Ref<display::DisplayObject> obj = made.asRef<display::DisplayObject>();
    if (!obj) rt::invalidCast();
    return obj;
}

// Returns true for a glyph without userData, which is left to the caller, and false once an inline
// object has been added in its place.
bool FormattedText::renderIcons(display::Rectangle2D* bounds, CharacterPos* position) {
    rt::checkNotNull(bounds);
    Character* g = rt::checkNotNull(rt::checkNotNull(position)->character.get());
    if (g->userData.isNull()) return true;
    // userData is a maker function, called for each placed glyph, so a placeholder that occurs
    // twice gets two objects.
    rt::Ref<display::DisplayObject> obj = makeInline(g->userData);
    const double x0 = position->get_x(), y0 = position->get_y();
    obj->set_x(x0);
    obj->set_y(y0);
    addChild(obj.get());
    // The bounds grow by the glyph's box and not by the object's own size, which keeps them in
    // line with the layout.
    FormattedTextDisplayable::merge(bounds, x0, y0, g->getWidth(), g->getHeight());
    return false;
}

void FormattedText::setMutable(const rt::Ref<Mutable>& source) {
    rt::checkNotNull(source.get());
    // The old source must be released before the field is overwritten, or it would go on
    // triggering updates here.
    if (mutable_) mutable_->removeEventListener(Mutable::UPDATED, updater());
    mutable_ = source;
    const rt::String s = MutableTextDisplayable::stringOf(source->get());
    // A null string leaves the current text showing; update, in contrast, passes null on to
    // setText.
    if (!s.isNull()) setText(s);
    // Off the stage no listener is added; init does that when the object is put on it.
    if (stage) mutable_->addEventListener(Mutable::UPDATED, updater());
}

void FormattedText::update(event::Event*) {
    if (mutable_) setText(MutableTextDisplayable::stringOf(mutable_->get()));
}

void FormattedText::init(event::Event* e) {
    // Detaching first keeps a single listener when setMutable or an earlier init has already added
    // one.
    destroy(e);
    if (mutable_) {
        mutable_->addEventListener(Mutable::UPDATED, updater());
        // Picks up changes that the source went through while nothing was listening.
        update(e);
    }
}

void FormattedText::destroy(event::Event*) {
    if (mutable_) mutable_->removeEventListener(Mutable::UPDATED, updater());
}

rt::Ref<CharacterPlacer> FormattedText::createPlacer(double width, bool multiline, int32_t alignment, bool wordWrap,
                                                     double linePadding) {
    // wordWrap and linePadding matter only for multiline text; the single-line placer is given
    // just width and alignment.
    if (multiline) return rt::make<WrapCharacterPlacer>(width, alignment, wordWrap, linePadding);
    return rt::make<CharacterPlacer>(width, alignment);
}

bool FormattedText::startCustomTag(const rt::String&, const rt::String&, const rt::Ref<rt::ObjectMap>&,
                                   const rt::Dynamic&) {
    // No custom tag is handled here: this and endCustomTag answer false whatever the tag.
    return false;
}

bool FormattedText::endCustomTag(const rt::String&) {
    return false;
}

void FormattedText::reflect(rt::ClassBuilder<FormattedText>& c) {
    using F = FormattedText;
    // The two constructor defaults belong to the last parameters: alignment 0 and word wrap on.
    c.name("com.brellwick.quonda.text.FormattedText")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::Dynamic, double, bool, rt::String, int32_t, bool>({rt::Dynamic(0), rt::Dynamic(true)})
        .nonNullField("format", &F::format)
        .field("controls", &F::controls)
        .field("__txt", &F::txt)
        .field("mutable", &F::mutable_)
        .method("init", &F::init)
        .method("update", &F::update)
        .method("setText", &F::setText)
        .method("destroy", &F::destroy)
        .method("setMutable", &F::setMutable)
        .method("getControls", &F::getControls)
        .method("renderIcons", &F::renderIcons)
        .method("createPlacer", &F::createPlacer)
        .method("startCustomTag", &F::startCustomTag)
        .method("endCustomTag", &F::endCustomTag);
}

}  // namespace quonda::text
