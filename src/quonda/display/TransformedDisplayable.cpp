/*
 * Draws the wrapped drawable with its own matrix multiplied into the one handed down. Each draw
 * takes the scratch matrix of the current level, composes into it, then raises the level while the
 * wrapped drawable runs. The scratch list and level are shared by all instances without a lock, so
 * draws must not overlap on different threads.
 */
#include "quonda/display/TransformedDisplayable.h"

#include "platform/Framebuffer.h"
#include "quonda/display/DrawableNesting.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

using renderer::Matrix2D;

std::vector<rt::Ref<Matrix2D>> TransformedDisplayable::scratch_;
size_t TransformedDisplayable::level_ = 0;

namespace {

// Enters one scratch level for the length of a draw, however it ends.
class ScratchLevel {
public:
    explicit ScratchLevel(size_t& level) : level_(level) { ++level_; }
    ~ScratchLevel() { --level_; }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;

private:
    size_t& level_;
};

}  // namespace

// Either argument may be null here; a missing one raises its error at draw time.
TransformedDisplayable::TransformedDisplayable(Displayable* d, Matrix2D* m) : WrappingDisplayable(d), matrix(m) {}

rt::Ref<Matrix2D> TransformedDisplayable::getTemp() {
    return scratch_.empty() ? nullptr : scratch_.front();
}

void TransformedDisplayable::setTemp(rt::Ref<Matrix2D> m) {
    // front() on an empty vector is undefined, so the outermost slot must exist before it is
    // assigned.
    if (scratch_.empty()) scratch_.emplace_back();
    scratch_.front() = std::move(m);
}

void TransformedDisplayable::render(platform::Framebuffer* g, Matrix2D* transform,
                                    renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    DrawableNesting nested;
    Displayable& d = wrapped();
    // These checks come before any scratch state is touched, so a failed draw leaves the level as
    // it was.
    const Matrix2D* own = rt::checkNotNull(matrix.get());
    rt::checkNotNull(transform);
    if (scratch_.size() <= level_) scratch_.resize(level_ + 1);
    // Composing into the drawable's own matrix would change it for good, adding the transform
    // again at every draw, hence the test for it below.
    rt::Ref<Matrix2D>& slot = scratch_[level_];
    // A scratch matrix replaced by null (or by the matrix itself) by name is made anew.
    if (!slot || slot.get() == own) slot = rt::make<Matrix2D>();
    // A deeper draw may grow the vector and move its slots, so the matrix is passed on by pointer,
    // not through the slot reference.
    Matrix2D* m = slot.get();
    // Own matrix first, transform second: a shift by 10 under a doubling transform sends 1 to 11
    // and then to 22.
    m->copy(own);
    m->concat(transform);
    // Raised only now, so this draw uses slot 0 and a transformed drawable directly inside it uses
    // slot 1.
    ScratchLevel deeper(level_);
    d.render(g, m, colorTransform, blend);
}

void TransformedDisplayable::reflect(rt::ClassBuilder<TransformedDisplayable>& c) {
    using T = TransformedDisplayable;
    c.name("com.brellwick.quonda.display.TransformedDisplayable")
        .ctor<Displayable*, Matrix2D*>({rt::Dynamic()})
        .computedField("displayable", &T::displayableValue, &T::setDisplayableValue)
        .field("matrix", &T::matrix)
        .method("canRender", &T::canRender)
        .method("render", &T::render)
        .method("getBounds", &T::getBounds)
        .method("incRef", &T::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &T::decRef, {rt::Dynamic::fromInt(1)})
        .staticProperty("temp", &T::getTemp, &T::setTemp);
}

}  // namespace quonda::display
