/*
 * Wraps a TextDisplayable and keeps its string in step with an observable. layout and canRender
 * write the wrapped text and record in old and oldf what was laid out, so a later canRender can
 * tell whether string or font has moved on. The listener is attached by canRender, not by setText;
 * decRef takes it off when the count is zero, and setText when the observable is swapped.
 * hasListener must change together with each add and remove.
 */
#include "quonda/text/MutableTextDisplayable.h"

#include "platform/Framebuffer.h"
#include "quonda/common/Font.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/Event.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/TextDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::text {

using common::Font;
using common::mutable_::Mutable;

MutableTextDisplayable::MutableTextDisplayable(double width, bool multiline, int32_t alignment, bool wordWrap)
    : text(rt::make<TextDisplayable>(width, multiline, rt::String(), alignment, wordWrap)) {}

rt::String MutableTextDisplayable::stringOf(const rt::Dynamic& v) {
    if (v.isNull()) return rt::String();
    if (v.isString()) return v.asString();
    return rt::toText(v);
}

// Each call binds afresh, so adding and removing pass separate values; both have to bind this same
// object and method for a removal to match.
rt::Dynamic MutableTextDisplayable::listener() {
    return rt::bindMethod(this, &MutableTextDisplayable::handleEvent);
}

void MutableTextDisplayable::layout() {
    old = stringOf(rt::checkNotNull(mutable_.get())->get());
    rt::checkNotNull(text.get())->setText(old);
    // Stored along with the string: with a stale oldf the next canRender would lay the same string
    // out again.
    oldf = rt::checkNotNull(text.get())->font ? rt::checkNotNull(text.get())->font->get().asRef<Font>() : nullptr;
}

void MutableTextDisplayable::setText(const rt::Ref<Mutable>& m) {
    rt::checkNotNull(m.get());
    if (m.get() != mutable_.get()) {
        // The listener comes off while mutable_ still points to the old observable. Clearing
        // hasListener lets the next canRender attach to the new one.
        if (hasListener) {
            mutable_->removeEventListener(Mutable::UPDATED, listener());
            hasListener = false;
        }
        mutable_ = m;
    }
    // Runs for an unchanged observable too, so a repeated call refreshes the text.
    layout();
}

void MutableTextDisplayable::handleEvent(event::Event*) {
    if (mutable_) layout();
}

rt::Ref<CharacterPlacer> MutableTextDisplayable::getPlacer() const {
    return rt::checkNotNull(text.get())->placer;
}
int32_t MutableTextDisplayable::getColor() const {
    return rt::checkNotNull(text.get())->color;
}
double MutableTextDisplayable::getSize() const {
    return rt::checkNotNull(text.get())->size;
}
rt::Ref<Font> MutableTextDisplayable::getFont() const {
    return rt::checkNotNull(text.get())->font ? rt::checkNotNull(text.get())->font->get().asRef<Font>() : nullptr;
}
void MutableTextDisplayable::setColor(int32_t color) {
    rt::checkNotNull(text.get())->color = color;
}
void MutableTextDisplayable::setSize(int32_t size) {
    rt::checkNotNull(text.get())->size = size;
}
// Starts no layout itself: the next canRender compares the font's current value with oldf.
void MutableTextDisplayable::setFont(const rt::Ref<Mutable>& font) {
    rt::checkNotNull(text.get())->font = font;
}

bool MutableTextDisplayable::canRender() {
    rt::Ref<Font> f = getFont();
    // Updates went unseen while no listener was attached, so the current string is compared with
    // old on attaching.
    if (!hasListener && mutable_) {
        mutable_->addEventListener(Mutable::UPDATED, listener());
        const rt::String s = stringOf(mutable_->get());
        if (s != old) {
            rt::checkNotNull(text.get())->setText(s);
            // Keeps the font check below from laying out a second time when string and font
            // changed together.
            oldf = f;
            old = s;
        }
        hasListener = true;
    }
    if (f.get() != oldf.get() && mutable_) {
        // The same string in another font: lay it out afresh.
        const rt::String s = stringOf(mutable_->get());
        // Makes the stored string differ from s before setText sees it. A null s would equal the
        // cleared value, so it is left out.
        if (!s.isNull()) rt::checkNotNull(text.get())->text_ = rt::String();
        rt::checkNotNull(text.get())->setText(s);
        oldf = f;
        old = s;
    }
    return rt::checkNotNull(text.get())->canRender();
}

void MutableTextDisplayable::render(platform::Framebuffer* g, renderer::Matrix2D* transform,
                                    renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    rt::checkNotNull(text.get())->render(g, transform, colorTransform, blend);
}

rt::Ref<display::Rectangle2D> MutableTextDisplayable::getBounds() {
    return rt::checkNotNull(text.get())->getBounds();
}

void MutableTextDisplayable::incRef(int32_t count) {
    rt::checkNotNull(text.get())->incRef(count);
    refCount += count;
}

void MutableTextDisplayable::decRef(int32_t count) {
    rt::checkNotNull(text.get())->decRef(count);
    // Clamped at zero: a count of 1 with decRef(3) ends at 0. At -2 the equality test below would
    // fail and the listener would stay attached.
    if (refCount > 0) {
        refCount -= count;
        if (refCount < 0) refCount = 0;
    }
    if (refCount == 0 && hasListener) {
        mutable_->removeEventListener(Mutable::UPDATED, listener());
        hasListener = false;
    }
}

void MutableTextDisplayable::reflect(rt::ClassBuilder<MutableTextDisplayable>& c) {
    using M = MutableTextDisplayable;
    // The constructor defaults fill the last two arguments, alignment 0 and wordWrap true, and
    // have to agree with the header.
    c.name("com.brellwick.quonda.text.MutableTextDisplayable")
        .ctor<double, bool, int32_t, bool>({rt::Dynamic(0), rt::Dynamic(true)})
        .nonNullField("text", &M::text)
        .nonNullField("mutable", &M::mutable_)
        .field("hasListener", &M::hasListener)
        .field("old", &M::old)
        .field("oldf", &M::oldf)
        .field("__refCount", &M::refCount)
        .method("getPlacer", &M::getPlacer)
        .method("getColor", &M::getColor)
        .method("getSize", &M::getSize)
        .method("getFont", &M::getFont)
        .method("getText", &M::getText)
        .method("setColor", &M::setColor)
        .method("setSize", &M::setSize)
        .method("setFont", &M::setFont)
        .method("setText", &M::setText)
        .method("canRender", &M::canRender)
        .method("render", &M::render)
        .method("getBounds", &M::getBounds)
        .method("incRef", &M::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &M::decRef, {rt::Dynamic::fromInt(1)})
        .method("handleEvent", &M::handleEvent);
}

}  // namespace quonda::text
