#include "quonda/particles/AnimatedParticle.h"

#include <cmath>

#include "quonda/particles/ParticleNumbers.h"
#include "runtime/ArrayBase.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::particles {

namespace {

// The animation's frame list and running sums of frame lengths; anything else counts as empty.
const rt::ArrayBase* framesOf(const rt::Dynamic& animation, rt::Dynamic& keep) {
    // By name: the animation is any value a script gives the constructor, show or the
    // animation field, an anonymous record with its own frame list among them.
    keep = rt::readMember(animation, "frames", false);
    return keep.as<rt::ArrayBase>();
}

const rt::ArrayBase* cdfOf(const rt::Dynamic& animation, rt::Dynamic& keep) {
    // By name: the animation is any value a script gives, as for its frame list.
    keep = rt::readMember(animation, "cdf", false);
    return keep.as<rt::ArrayBase>();
}

// The first frame of an animation, or null without one.
rt::Dynamic firstFrame(const rt::Dynamic& animation) {
    if (!animation.isObject()) return {};
    rt::Dynamic keep;
    const rt::ArrayBase* frames = framesOf(animation, keep);
    return frames && frames->length() > 0 ? frames->get(0) : rt::Dynamic();
}

// By name: a frame is a tile Frame from data or any value a script put in the frame list.
int32_t cellOf(const rt::Dynamic& frame, const char* name) {
    return rt::doubleToInt(numberOr(rt::readMember(frame, name, false), 0));
}

}  // namespace

AnimatedParticle::AnimatedParticle(rt::Dynamic sheet_, int32_t column_, int32_t row_, rt::Dynamic animation_,
                                   double fps_) {
    show(std::move(sheet_), column_, row_, std::move(animation_), fps_);
}

void AnimatedParticle::show(rt::Dynamic sheet_, int32_t column_, int32_t row_, rt::Dynamic animation_, double fps_) {
    offsetX -= frameOffsetX_;
    offsetY -= frameOffsetY_;
    frameOffsetX_ = frameOffsetY_ = 0;
    sheet = std::move(sheet_);
    column = column_;
    row = row_;
    animation = std::move(animation_);
    fps = fps_;
    frame = 0;
    last = 0;
    const rt::Dynamic first = firstFrame(animation);
    // By name: a frame is a tile Frame from data or any value a script put in the frame list.
    showCell(sheet, column + cellOf(first, "x"), row + cellOf(first, "y"));
    // By name: the animation and its frames are data's or any values a script gave, as above.
    const double own = animation.isObject() ? numberOr(rt::readMember(animation, "deltaFrame", false), 0) : 0;
    deltaFrame = own != 0 ? own : fps / 60;
    if (first.isObject()) {
        frameOffsetX_ = numberOr(rt::readMember(first, "offsetX", false), 0);
        frameOffsetY_ = numberOr(rt::readMember(first, "offsetY", false), 0);
        offsetX += frameOffsetX_;
        offsetY += frameOffsetY_;
    }
}

bool AnimatedParticle::advanceFrames(double dt) {
    if (!animation.isObject()) return false;
    frame += dt;
    rt::Dynamic keepFrames, keepCdf;
    const rt::ArrayBase* frames = framesOf(animation, keepFrames);
    const rt::ArrayBase* cdf = cdfOf(animation, keepCdf);
    const int32_t n = cdf ? cdf->length() : 0;
    const double length = n > 0 ? numberOr(cdf->get(n - 1), 0) : 0;
    // A clock that cannot wrap (no length, no frame step) keeps running: its time stays at
    // or past the end, where the last frame shows.
    const double period = length / deltaFrame;
    if (period > 0 && std::isfinite(period)) frame -= std::floor(frame / period) * period;
    const double t = frame * deltaFrame;
    if (!frames || frames->length() == 0 || n == 0) return false;
    // The first frame whose end is not before t; at or past the end the last one.
    int32_t index = n - 1;
    if (t < length) {
        int32_t lo = 0, hi = n - 1;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (numberOr(cdf->get(mid), 0) < t)
                lo = mid + 1;
            else
                hi = mid;
        }
        index = lo;
    }
    if (index == last) return false;
    last = index;
    showFrame(frames->get(std::min(index, frames->length() - 1)));
    return true;
}

// A frame-table sheet gives each tile its own offsets in setTile; a plain sheet keeps the
// particle's, from which the previous frame's offsets are taken back first.
void AnimatedParticle::showFrame(const rt::Dynamic& f) {
    offsetX -= frameOffsetX_;
    offsetY -= frameOffsetY_;
    // By name: a frame is a tile Frame from data or any value a script put in the frame list.
    setTile(sheet, rt::wrapAdd(cellOf(f, "x"), column), rt::wrapAdd(cellOf(f, "y"), row));
    // By name: a frame is a tile Frame from data or any value a script put in the frame list.
    frameOffsetX_ = numberOr(rt::readMember(f, "offsetX", false), 0);
    frameOffsetY_ = numberOr(rt::readMember(f, "offsetY", false), 0);
    offsetX += frameOffsetX_;
    offsetY += frameOffsetY_;
}

bool AnimatedParticle::step(double dt, double extra) {
    const double before = frame;
    advanceFrames(dt);
    const double after = frame;
    if (!GenericParticle::step(dt, extra)) return false;
    return decay > 0 || before <= after;
}

void AnimatedParticle::reflect(rt::ClassBuilder<AnimatedParticle>& c) {
    using A = AnimatedParticle;
    using D = rt::Dynamic;
    c.name("com.brellwick.quonda.particles.AnimatedParticle")
        .parent<GenericParticle>()
        .ctor<D, int32_t, int32_t, D, double>({D(), D(int32_t(0)), D(int32_t(0)), D(), D(10.0)})
        .field("__sheet", &A::sheet)
        .field("__x", &A::column)
        .field("__y", &A::row)
        .field("animation", &A::animation)
        .field("frame", &A::frame)
        .field("deltaFrame", &A::deltaFrame)
        .field("last", &A::last)
        .method("step", &A::step, {rt::Dynamic(0.0)})
        .method("getSheet", &A::getSheet)
        .method("advanceFrames", &A::advanceFrames);
}

}  // namespace quonda::particles
