/*
 * Draws an integer value as a filled bar and lays two clipped copies of the fill over it to
 * preview a coming change. Entering a stage runs init, which subscribes update to the value,
 * minimum and maximum; leaving it runs destroy, which unsubscribes. Both those events and setAdd
 * lead to update, which works out the solid fill, the visibility, the text and the two segments
 * from the current numbers. Each segment is an animated sprite inside a clip, and updateAdd moves
 * the clip's mask to choose which part shows.
 */
#include "quonda/ui/MutableProgressBar.h"

#include <cmath>
#include <cstdlib>

#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/event/Event.h"
#include "quonda/lerp/AnimatedObject.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

int32_t MutableProgressBar::FRAMES = 30;

namespace {

const rt::String& updated() {
    static const rt::String s("updated");
    return s;
}

int32_t intOf(const rt::Ref<Mutable>& m) {
    return rt::toInt(rt::checkNotNull(m.get())->get());
}

// The bar's listener of its own stage events; it finds the bar as the event's source, so the
// bar's listener list holds no reference back to the bar.
const rt::Dynamic& stageListener(bool added) {
    // One pair of functions serves all bars. An event whose source is not such a bar is ignored,
    // and the reference taken keeps the bar alive until its handler returns.
    static const rt::Dynamic on = rt::makeFunction(
        [](rt::Args a) {
            auto* e = a.empty() ? nullptr : a[0].as<event::Event>();
            if (auto* b = e ? e->source.as<MutableProgressBar>() : nullptr) {
                rt::Ref<MutableProgressBar> keep(b);
                b->init(e);
            }
            return rt::Dynamic();
        },
        1);
    static const rt::Dynamic off = rt::makeFunction(
        [](rt::Args a) {
            auto* e = a.empty() ? nullptr : a[0].as<event::Event>();
            if (auto* b = e ? e->source.as<MutableProgressBar>() : nullptr) {
                rt::Ref<MutableProgressBar> keep(b);
                b->destroy(e);
            }
            return rt::Dynamic();
        },
        1);
    return added ? on : off;
}

// The fraction the skin covers, in whole pixels of the bar's length.
int32_t pixelOf(double percent, double length) {
    // Rounds to the nearest pixel with halves going up, so 0.333 of 200 gives 67.
    const double px = std::floor(percent * length + 0.5);
    // A double outside the int range must not be cast, so both ends are cut off first. The negated
    // test also catches NaN, which becomes 0.
    if (!(px > -2147483648.0)) return px != px ? 0 : -2147483647 - 1;
    if (px >= 2147483647.0) return 2147483647;
    return static_cast<int32_t>(px);
}

}  // namespace

MutableProgressBar::MutableProgressBar(double width, double height, const rt::Dynamic& skinValue, int32_t color,
                                       const rt::Ref<Mutable>& value_, const rt::Ref<Mutable>& max_, bool showText,
                                       bool background, int32_t hide_, const rt::Ref<Mutable>& min_, bool vertical_)
    : ProgressBar(
          width, height, skinValue, color,
          [&] {
              // The fill fraction of the value before the fields are set.
              const int32_t lo = min_ ? rt::toInt(min_->get()) : 0;
              const int32_t hi = intOf(max_);
              // fraction() cannot be used yet because it reads min and max, which are constructed
              // only after the base class. Widening to double before subtracting avoids integer
              // overflow.
              const double p = (static_cast<double>(intOf(value_)) - lo) / (static_cast<double>(hi) - lo);
              return !(p > 0) ? 0.0 : (p > 1 ? 1.0 : p);
          }(),
          background, vertical_) {
    min = min_;
    if (!min) {
        min = rt::make<Mutable>();
        min->set(rt::Dynamic(0));
    }
    value = value_;
    max = max_;
    const display::InterfaceRef<ProgressBarFactory> skin = ui;
    const double initial = fraction(intOf(value));
    // Builds one preview layer: an invisible mask object, a clip that follows it and a sprite
    // sharing the fill's drawable, tinted like the fill. The clip starts hidden and is kept only
    // as the sprite's parent, which is how updateAdd finds it.
    auto overlay = [&](rt::Ref<display::DisplayObject>& maskOut, rt::Ref<lerp::AnimatedObject>& spriteOut) {
        maskOut = rt::make<display::DisplayObject>();
        maskOut->set_visible(false);
        masks->addChild(maskOut.get());
        auto clip = rt::make<display::ScissorSprite>(width, height, maskOut.get(), 0, 0);
        clip->colorTransform->copy(progress->colorTransform.get());
        spriteOut = rt::make<lerp::AnimatedObject>(progress->displayable.get());
        clip->set_visible(false);
        clip->addChild(spriteOut.get());
        addChild(clip.get());
    };
    overlay(addMask, addSprite);
    overlay(addMaxMask, addMaxSprite);
    hide = hide_;
    // Sets the first visibility from the starting fraction; values other than 0 and 1 leave the
    // alpha alone.
    if (hide == 0 || hide == 1) updateHide(initial);
    if (showText) {
        text = rt::make<Mutable>();
        auto shown = rt::make<text::MutableTextDisplayable>(width, false, 1);
        shown->setText(text);
        shown->setSize(skin->getTextSize(height));
        shown->setColor(color);
        const rt::Dynamic font = skin->getFont();
        // The font may come as an observable or as a plain value; a plain one is wrapped, because
        // setFont is given an observable.
        if (!font.isNull()) {
            rt::Ref<Mutable> f(font.as<Mutable>());
            if (!f) {
                f = rt::make<Mutable>();
                f->set(font);
            }
            shown->setFont(f);
        }
        auto holder = rt::make<display::DisplayObject>(shown.get());
        holder->set_y(skin->getTextOffsetY());
        // The size of the multiplier tints the text and its range picks the blend: below 0
        // premultiplied alpha, above 1 screen, otherwise multiply.
        const double m = skin->textMultiplier();
        holder->colorTransform->set_red(std::fabs(m));
        holder->colorTransform->set_green(std::fabs(m));
        holder->colorTransform->set_blue(std::fabs(m));
        holder->blendMode = m < 0   ? renderer::BlendMode::PREMULTIPLIED_ALPHA()
                            : m > 1 ? renderer::BlendMode::SCREEN()
                                    : renderer::BlendMode::MULTIPLY();
        addChild(holder.get());
    }
    addEventListener(rt::String("addedToStage"), stageListener(true));
    addEventListener(rt::String("removedFromStage"), stageListener(false));
}

// With a minimum of 10 and a maximum of 30, 15 gives 0.25. If both bounds are equal, a position
// above them divides to infinity and gives 1, while one exactly on them gives NaN and so 0.
double MutableProgressBar::fraction(int32_t q) {
    const int32_t lo = intOf(min);
    const int32_t hi = intOf(max);
    const double p = (static_cast<double>(q) - lo) / (static_cast<double>(hi) - lo);
    if (!(p > 0)) return 0;
    return p > 1 ? 1 : p;
}

void MutableProgressBar::init(event::Event*) {
    // Unsubscribing first keeps a repeated init from registering update twice. This relies on two
    // bindings of the same method to the same bar counting as equal, since init and destroy each
    // make their own.
    destroy(nullptr);
    const rt::Dynamic listener = rt::bindMethod(this, &MutableProgressBar::update);
    for (Mutable* m : {value.get(), min.get(), max.get()})
        if (m) m->addEventListener(updated(), listener);
    // Catches up at once with changes made while the bar was not listening.
    update(nullptr);
}

void MutableProgressBar::destroy(event::Event*) {
    const rt::Dynamic listener = rt::bindMethod(this, &MutableProgressBar::update);
    for (Mutable* m : {value.get(), min.get(), max.get()})
        if (m) m->removeEventListener(updated(), listener);
}

void MutableProgressBar::update(event::Event* e) {
    rt::Ref<MutableProgressBar> keep(this);
    const int32_t v = intOf(value);
    const int32_t hi = intOf(max);
    // For a pending loss the solid fill already stands at the lowest outcome, and the segments
    // cover the part that may go. For a gain it stays at the value.
    const int32_t base = addMax < 0 ? rt::wrapAdd(v, addMax) : v;
    const double p = fraction(base);
    // Mode 0 hides an empty bar unless a gain is previewed; mode 1 hides a full bar unless a loss
    // is previewed.
    if (hide == 0) set_alpha(p > 0 || addMax > 0 ? 1 : 0);
    if (hide == 1) set_alpha(p < 1 || addMax < 0 ? 1 : 0);
    setProgress(p, e ? 5 : 0, rt::Dynamic());
    if (text) {
        // Shows the value itself, so a previewed loss does not change the number.
        text->set(rt::Dynamic(rt::String(std::string(common::Utils::addCommas(v).view()) + "/" +
                                         std::string(common::Utils::addCommas(hi).view()))));
    }
    // The stronger segment starts at base and the fainter one follows it. Value 50 with add 10 and
    // addMax 30 gives 50 to 60 and 60 to 80. With -10 and -30 the base is 20, d is -20 and the
    // rest is -10, giving 20 to 40 and 40 to 50.
    const int32_t d = addMax >= 0 ? add : rt::wrapSub(addMax, add);
    const int32_t ad = d < 0 ? rt::wrapNegate(d) : d;
    updateAdd(base, hi, ad, addSprite.get(), addMask.get(), 0.625, 0.875);
    const int32_t rest = rt::wrapSub(addMax, d);
    updateAdd(rt::wrapAdd(base, ad), hi, rest < 0 ? rt::wrapNegate(rest) : rest, addMaxSprite.get(), addMaxMask.get(),
              0.25, 0.5);
}

void MutableProgressBar::setAdd(int32_t add_, int32_t addMax_) {
    // Makes addMax reach at least as far as add in the same direction, so setAdd(-10) previews a
    // loss of 10 although addMax defaults to 0. An add of 0 leaves addMax as given.
    if (add_ < 0 && addMax_ > add_) addMax_ = add_;
    if (add_ > 0 && addMax_ < add_) addMax_ = add_;
    // An unchanged preview returns here, so the running pulse is not restarted.
    if (add_ == add && addMax_ == addMax) return;
    add = add_;
    addMax = addMax_;
    update(nullptr);
}

void MutableProgressBar::updateHide(double f) {
    if (hide == 0) set_alpha(f > 0 || addMax > 0 ? 1 : 0);
    if (hide == 1) set_alpha(f >= 1 && addMax >= 0 ? 0 : 1);
}

void MutableProgressBar::updateAdd(int32_t base, int32_t hi, int32_t amount, lerp::AnimatedObject* sprite,
                                   display::DisplayObject* m, double alphaFrom, double alphaTo) {
    rt::checkNotNull(sprite);
    rt::checkNotNull(m);
    display::DisplayObjectContainer* clip = sprite->parent.get();
    // Nothing to add, or a base already at the top, hides the layer and leaves its old tracks in
    // place.
    if (amount < 1 || base >= hi) {
        if (clip) clip->set_visible(false);
        return;
    }
    // Removes the earlier pulse before a new one is added below.
    sprite->clearTracks();
    const int32_t lo = intOf(min);
    const int32_t start = base > lo ? base : lo;
    // Widened, so that an amount near the int range does not wrap below the base.
    const int64_t endWide = static_cast<int64_t>(base) + amount;
    // Both ends are held within the range: base 90 with amount 30 and a maximum of 100 ends at
    // 100.
    const int32_t end = endWide <= lo ? lo : static_cast<int32_t>(endWide < hi ? endWide : hi);
    sprite->colorTransform->identity();
    sprite->set_alpha(alphaFrom);
    sprite->lerp(rt::make<lerp::keyframe::AlphaKeyframe>(alphaTo), 30, true);
    const display::InterfaceRef<ProgressBarFactory> skin = ui;
    if (!skin) rt::nullObjectReference();
    const double range = static_cast<double>(hi) - lo;
    // Both edges pass through the skin's own mapping and are rounded separately. The second
    // segment starts from the position where the first ends, so they meet on the same pixel.
    const int32_t x0 = pixelOf(skin->getPercent((static_cast<double>(start) - lo) / range, _width), _width);
    const int32_t x1 = pixelOf(skin->getPercent((static_cast<double>(end) - lo) / range, _width), _width);
    // The mask's scale is the segment's share of the full width: edges at 100 and 120 on a bar 200
    // wide give 0.1.
    m->set_scaleX(_width > 0 ? (static_cast<double>(x1) - x0) / _width : 0.0);
    m->set_x(x0);
    if (clip) clip->set_visible(true);
}

// The default lists repeat those of the header for script callers and must change together with
// them.
void MutableProgressBar::reflect(rt::ClassBuilder<MutableProgressBar>& c) {
    using P = MutableProgressBar;
    c.name("com.brellwick.quonda.ui.MutableProgressBar")
        .parent<ProgressBar>()
        .ctor<double, double, rt::Dynamic, int32_t, rt::Ref<Mutable>, rt::Ref<Mutable>, bool, bool, int32_t,
              rt::Ref<Mutable>, bool>({rt::Dynamic(true), rt::Dynamic(-1), rt::Dynamic(), rt::Dynamic(false)})
        .staticField("FRAMES", &P::FRAMES)
        .field("value", &P::value)
        .field("min", &P::min)
        .field("max", &P::max)
        .field("text", &P::text)
        .field("hide", &P::hide)
        .field("add", &P::add)
        .field("addSprite", &P::addSprite)
        .field("addMaxSprite", &P::addMaxSprite)
        .field("addMask", &P::addMask)
        .field("addMaxMask", &P::addMaxMask)
        .field("addMax", &P::addMax)
        .method("init", &P::init)
        .method("destroy", &P::destroy)
        .method("update", &P::update)
        .method("setAdd", &P::setAdd, {rt::Dynamic(0)})
        .method("updateHide", &P::updateHide)
        .method("updateAdd", &P::updateAdd);
}

}  // namespace quonda::ui
