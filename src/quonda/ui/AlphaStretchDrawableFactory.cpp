/*
 * Wraps each nine-slice drawable in one that scales the colour matrix by an observable's value.
 * The factory makes the wrapper once, and the wrapper asks the observable for its value whenever
 * it renders, so a fade needs no new drawable. Everything but rendering is passed straight to the
 * wrapped drawable. All wrappers share one scratch matrix, so its contents count only for the
 * render call that has just filled it.
 */
#include "quonda/ui/AlphaStretchDrawableFactory.h"

#include <utility>

#include "platform/Framebuffer.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DrawableNesting.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

AlphaStretchDrawableFactory::AlphaStretchDrawableFactory(rt::Dynamic sheet_, display::Rectangle2D* outer,
                                                         display::Rectangle2D* inner, display::Rectangle2D* center,
                                                         rt::Ref<common::mutable_::Mutable> alpha_, int32_t repeat_,
                                                         int32_t include_)
    : StretchDrawableFactory(std::move(sheet_), outer, inner, center, repeat_, include_), alpha(std::move(alpha_)) {}

rt::Dynamic AlphaStretchDrawableFactory::makeDrawable(double width, double height) {
    rt::Dynamic d = StretchDrawableFactory::makeDrawable(width, height);
    if (d.isNull()) return d;
    // The wrapper gets the observable itself, not its present value. Giving the factory another
    // alpha later reaches only drawables made after that.
    return rt::Dynamic(rt::make<AlphaDisplayable>(std::move(d), alpha));
}

void AlphaStretchDrawableFactory::reflect(rt::ClassBuilder<AlphaStretchDrawableFactory>& c) {
    using A = AlphaStretchDrawableFactory;
    c.name("com.brellwick.quonda.ui.AlphaStretchDrawableFactory")
        .parent<StretchDrawableFactory>()
        .ctor<rt::Dynamic, display::Rectangle2D*, display::Rectangle2D*, display::Rectangle2D*,
              rt::Ref<common::mutable_::Mutable>, int32_t, int32_t>({rt::Dynamic(0), rt::Dynamic(-1)})
        .field("alpha", &A::alpha)
        .method("makeDrawable", &A::makeDrawable);
}

// Neither argument is checked here. A null or unsuitable one raises its error when the drawable is
// first used.
AlphaDisplayable::AlphaDisplayable(rt::Dynamic disp_, rt::Ref<common::mutable_::Mutable> alpha_)
    : disp(std::move(disp_)), alpha(std::move(alpha_)) {}

// Returned by reference, so that the static property at the end can replace the matrix or set it
// to null. This is why render tests it on each call.
rt::Ref<renderer::ColorMatrix>& AlphaDisplayable::tmp() {
    // Never destroyed: drawables may still render while the program's statics go.
    static auto* slot = new rt::Ref<renderer::ColorMatrix>();
    return *slot;
}

// Checked on every call, because disp is a field that scripts can write at any time. Null and a
// value of the wrong type raise different errors.
display::Displayable* AlphaDisplayable::inner() const {
    if (disp.isNull()) rt::nullObjectReference();
    auto* d = disp.as<display::Displayable>();
    if (!d) rt::invalidCast();
    return d;
}

bool AlphaDisplayable::canRender() {
    // The nesting object lives as long as the forwarded call, here and in the other methods that
    // pass a call on, since the wrapped drawable may itself be a wrapper.
    const display::DrawableNesting nesting;
    return inner()->canRender();
}

rt::Ref<display::Rectangle2D> AlphaDisplayable::getBounds() {
    const display::DrawableNesting nesting;
    return inner()->getBounds();
}

// The count goes to the wrapped drawable unchanged; the wrapper keeps none of its own.
void AlphaDisplayable::incRef(int32_t count) {
    const display::DrawableNesting nesting;
    inner()->incRef(count);
}

void AlphaDisplayable::decRef(int32_t count) {
    const display::DrawableNesting nesting;
    inner()->decRef(count);
}

void AlphaDisplayable::render(platform::Framebuffer* g, renderer::Matrix2D* transform,
                              renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    const display::DrawableNesting nesting;
    // Both fields are held in locals for the whole call. The target is a bare pointer into disp,
    // so it must outlive any code run by get() or render() that assigns the fields.
    const rt::Ref<common::mutable_::Mutable> value = rt::checkNotNull(alpha);
    const rt::Dynamic held = disp;
    display::Displayable* target = inner();
    const double a = rt::argToNumber(value->get());
    rt::Ref<renderer::ColorMatrix>& m = tmp();
    if (!m) m = rt::make<renderer::ColorMatrix>();
    // Held as well, since the static slot can be given another matrix while the target renders.
    const rt::Ref<renderer::ColorMatrix> scaled = m;
    // Under another wrapper colorTransform can be this very matrix. Each entry is read before it
    // is written, so this works in place: with both alphas at 0.5, an entry of 1 becomes 0.5 in
    // the outer wrapper and 0.25 here.
    for (int32_t k = 0; k < 16; ++k) scaled->_set(k, (colorTransform ? colorTransform->_get(k) : 0.0) * a);
    target->render(g, transform, scaled.get(), blend);
}

void AlphaDisplayable::reflect(rt::ClassBuilder<AlphaDisplayable>& c) {
    using A = AlphaDisplayable;
    c.name("com.brellwick.quonda.ui.AlphaDisplayable")
        .ctor<rt::Dynamic, rt::Ref<common::mutable_::Mutable>>()
        .field("disp", &A::disp)
        .field("alpha", &A::alpha)
        .method("canRender", &A::canRender)
        .method("render", &A::render)
        .method("getBounds", &A::getBounds)
        .method("incRef", &A::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &A::decRef, {rt::Dynamic::fromInt(1)})
        .staticProperty(
            "tmp", +[]() { return AlphaDisplayable::tmp(); },
            +[](rt::Ref<renderer::ColorMatrix> m) { AlphaDisplayable::tmp() = std::move(m); });
}

}  // namespace quonda::ui
