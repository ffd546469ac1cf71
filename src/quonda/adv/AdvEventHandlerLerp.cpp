// Tweens of the game-level event handler: the lerp and applyLerp elements.
#include <cmath>

#include "platform/Xml.h"
#include "quonda/adv/AdvEventHandler.h"
#include "quonda/adv/EventNodeSupport.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Transform.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/LerpSpriteBase.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/CenterKeyframe.h"
#include "quonda/lerp/keyframe/ColorKeyframe.h"
#include "quonda/lerp/keyframe/HSVKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/lerp/keyframe/RotationKeyframe.h"
#include "quonda/lerp/keyframe/ScaleKeyframe.h"
#include "quonda/lerp/keyframe/ShakeKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/lerp/keyframe/YKeyframe.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::adv {

using eventscript::XmlPath;

namespace {

using nodes::has;

using lerp::LerpSpriteBase;
namespace kf = lerp::keyframe;

bool hasAny(const platform::Xml& e, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (has(e, n)) return true;
    return false;
}

// Zero gives 0, and so does not-a-number, because both comparisons fail.
double signOf(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Finishes a running shake when the test accepts it.
template <class Test>
void finishShake(LerpSpriteBase& sprite, Test test) {
    // The keyframe class serves as the key of a track, so a sprite has one shake track to look up.
    const rt::Dynamic kind = nodes::keyframeClass<kf::ShakeKeyframe>();
    if (!sprite.hasTrack(kind)) return;
    rt::Ref<kf::Keyframe> target = sprite.getLerp(kind);
    auto* shake = dynamic_cast<kf::ShakeKeyframe*>(target.get());
    // A target that turns out to be no ShakeKeyframe is finished without asking the test, which
    // could not read its dx and dy.
    if (!shake || test(*shake)) sprite.finishTrack(kind);
}

}  // namespace

// Null stands for a missing attribute as well as for a script result that cannot be tweened, so
// one null test covers both. handleLerp, advanceLerp and applyLerp raise the null error for such
// an object.
rt::Dynamic AdvEventHandler::getObject(const rt::Ref<platform::Xml>& node, const rt::String& attribute) {
    if (!rt::checkNotNull(node.get())->exists(attribute)) return rt::Dynamic();
    const rt::Dynamic value = execute(node, attribute);
    return value.as<LerpSpriteBase>() ? value : rt::Dynamic();
}

// Starts one tween for each group of attributes the element has, all lasting the same number of
// frames. onComplete goes with the first tween started, so it runs once and not once per property.
// The result is true when no tween was started: onComplete is then attached to nothing, and the
// caller has to deal with it.
bool AdvEventHandler::handleLerp(const rt::Dynamic& object, double frames, const rt::Ref<platform::Xml>& node,
                                 const rt::Dynamic& onComplete) {
    LerpSpriteBase& sprite = *rt::checkNotNull(object.as<LerpSpriteBase>());
    const platform::Xml& e = *rt::checkNotNull(node.get());
    bool pending = true;
    // A later tween of the kind that carries the completion replaces that tween's callback:
    // the completion goes along with it so that it still runs.
    rt::Dynamic carrier;
    auto start = [&](const rt::Ref<kf::Keyframe>& to) {
        const rt::Dynamic kind = rt::classOf(rt::Dynamic(to));
        // With alpha and scale, only the alpha tween carries the completion. With scale and
        // scaleX, the second ScaleKeyframe replaces the first, which was the carrier, so it is
        // given the completion too.
        const bool carries = pending || (!carrier.isNull() && carrier.asObject() == kind.asObject());
        if (pending) carrier = kind;
        sprite.lerp(to, frames, carries ? onComplete : rt::Dynamic());
        pending = false;
    };
    auto num = [&](const char* name) { return evalFloat(node, rt::String(name), vars, locals); };
    // Runs the attribute as a script and takes a null result as 0, unlike num, which goes through
    // evalFloat.
    auto value = [&](const char* name) {
        const rt::Dynamic v = execute(node, rt::String(name));
        return v.isNull() ? 0.0 : rt::toNumber(v);
    };
    // Held: the attribute scripts may give the sprite another transform meanwhile.
    const rt::Ref<display::Transform> held = sprite.transform;
    display::Transform& t = *rt::checkNotNull(held.get());

    if (has(e, "alpha")) start(rt::make<kf::AlphaKeyframe>(num("alpha")));
    if (has(e, "rotation")) start(rt::make<kf::RotationKeyframe>(num("rotation")));
    if (has(e, "scale")) {
        // scale multiplies the current size, and the new height sets both axes while a mirrored
        // sprite stays mirrored. From scaleX -2 and scaleY 2, a scale of 1.5 leads to -3 and 3.
        const double sy = t.scaleY * num("scale");
        start(rt::make<kf::ScaleKeyframe>(t.scaleX > 0 ? sy : -sy, sy));
    }
    if (has(e, "scaleX")) {
        // scaleX and scaleY are absolute targets, but one keyframe covers both axes, so the axis
        // that is not named is given its present value.
        const double sy = has(e, "scaleY") ? num("scaleY") : t.scaleY;
        start(rt::make<kf::ScaleKeyframe>(num("scaleX"), sy));
    } else if (has(e, "scaleY")) {
        start(rt::make<kf::ScaleKeyframe>(t.scaleX, num("scaleY")));
    }
    // The center moves only when both coordinates are present; one alone is ignored.
    if (has(e, "center_x") && has(e, "center_y")) start(rt::make<kf::CenterKeyframe>(num("center_x"), num("center_y")));
    if (hasAny(e, {"deltaX", "deltaY", "x", "y"})) {
        // Deltas count from the present position, and an absolute x or y replaces the result. At x
        // 100, a deltaX of 20 leads to 120; with an x of 50 as well, the target is 50, though the
        // deltaX script has still run.
        double tx = t.x;
        double ty = t.y;
        if (has(e, "deltaX")) tx += value("deltaX");
        if (has(e, "deltaY")) ty += value("deltaY");
        if (has(e, "x")) tx = value("x");
        if (has(e, "y")) ty = value("y");
        // An axis that keeps its value is left out, so a tween already running on it is not
        // replaced. At (100, 40), a deltaY of 10 starts only a YKeyframe to 50 and ends a shake
        // only if that moves vertically. A target equal to the present position also takes this
        // branch.
        if (t.x == tx) {
            finishShake(sprite, [](const kf::ShakeKeyframe& s) { return s.dy != 0; });
            start(rt::make<kf::YKeyframe>(ty));
        } else if (t.y == ty) {
            finishShake(sprite, [](const kf::ShakeKeyframe& s) { return s.dx != 0; });
            start(rt::make<kf::XKeyframe>(tx));
        } else {
            finishShake(sprite, [](const kf::ShakeKeyframe&) { return true; });
            start(rt::make<kf::PositionKeyframe>(tx, ty));
        }
    }
    if (has(e, "color") || has(e, "colorAdd")) {
        // The missing one of the pair gets a neutral value: factors of 1.0 for color, or 0 for
        // colorAdd.
        const int32_t c = has(e, "color") ? evalColor(node, rt::String("color"), vars, locals) : 0xFFFFFF;
        const int32_t a = has(e, "colorAdd") ? evalColor(node, rt::String("colorAdd"), vars, locals) : 0;
        // Cuts out one byte and scales it to the range 0 to 1. For 0xFF8000 the three shifts give
        // 1.0, about 0.502 and 0. Bits above the lower 24 do not matter.
        auto channel = [](int32_t v, int shift) { return static_cast<double>((v >> shift) & 0xFF) / 255.0; };
        start(rt::make<kf::ColorKeyframe>(channel(c, 16), channel(c, 8), channel(c, 0), channel(a, 16), channel(a, 8),
                                          channel(a, 0)));
    }
    if (has(e, "hsv")) {
        // Not an array of numbers: the node fails with the null-access error.
        const rt::Dynamic value = execute(node, rt::String("hsv"));
        rt::ArrayObj& list = *rt::checkNotNull(value.as<rt::ArrayObj>());
        std::vector<double> h;
        for (const rt::Dynamic& v : list.items) {
            if (!v.isNumber()) rt::throwError("Null Object Reference");
            h.push_back(rt::toNumber(v));
        }
        if (h.size() == 3) h.push_back(0);
        // A list that is too short reads as 0 for the numbers it lacks.
        auto at = [&](size_t i) { return i < h.size() ? h[i] : 0.0; };
        display::ColorTransform& color = *rt::checkNotNull(sprite.colorTransform.get());
        // Keeps the hue from sweeping when one end has a saturation of -100. If the sprite is
        // there now, its hue jumps to the target before the tween starts; if the target is there,
        // its hue is replaced by the sprite's present one.
        if (color.saturation == -100) {
            color.set_hue(at(0));
        } else if (h.size() > 1 && h[1] == -100) {
            h[0] = color.hue;
        }
        // The list is written hue first and saturation second, while the keyframe takes them last,
        // so the numbers are passed as third, fourth, second, first.
        start(rt::make<kf::HSVKeyframe>(at(2), at(3), at(1), at(0)));
    }
    return pending;
}

// Moves running tweens forward by the given frames, limited to the properties the element names.
// The attributes are only tested for presence and their scripts are not run. The tests must match
// the keyframe kinds handleLerp starts, or a tween would be missed.
void AdvEventHandler::advanceLerp(const rt::Dynamic& object, double frames, const rt::Ref<platform::Xml>& node) {
    LerpSpriteBase& sprite = *rt::checkNotNull(object.as<LerpSpriteBase>());
    const platform::Xml& e = *rt::checkNotNull(node.get());
    if (!sprite.hasLerp()) return;
    auto advance = [&](const rt::Dynamic& kind) {
        // The completions a tween runs may end the object's tweens altogether.
        if (rt::Ref<lerp::LerpTracks> tracks = sprite.tracks)
            tracks->advanceTrack(kind, rt::Dynamic(static_cast<rt::RefObj*>(&sprite)), frames);
    };
    if (has(e, "alpha")) advance(nodes::keyframeClass<kf::AlphaKeyframe>());
    if (has(e, "rotation")) advance(nodes::keyframeClass<kf::RotationKeyframe>());
    if (hasAny(e, {"scale", "scaleX", "scaleY"})) advance(nodes::keyframeClass<kf::ScaleKeyframe>());
    if (has(e, "center_x") && has(e, "center_y")) advance(nodes::keyframeClass<kf::CenterKeyframe>());
    if (hasAny(e, {"deltaX", "deltaY", "x", "y"})) {
        // handleLerp picks one of three kinds depending on which axes change, and the element
        // alone does not tell which one it was, so all three are advanced.
        advance(nodes::keyframeClass<kf::PositionKeyframe>());
        advance(nodes::keyframeClass<kf::XKeyframe>());
        advance(nodes::keyframeClass<kf::YKeyframe>());
    }
    if (has(e, "color") || has(e, "colorAdd")) advance(nodes::keyframeClass<kf::ColorKeyframe>());
    if (has(e, "hsv")) advance(nodes::keyframeClass<kf::HSVKeyframe>());
}

// Sets the element's values at once instead of tweening to them.
void AdvEventHandler::applyLerp(const rt::Ref<platform::Xml>& node, const rt::Dynamic& object) {
    LerpSpriteBase& sprite = *rt::checkNotNull(object.as<LerpSpriteBase>());
    const platform::Xml& e = *rt::checkNotNull(node.get());
    // Runs the tweens of the same properties forward by 9999 frames first, which ends any shorter
    // one. Otherwise it would go on overwriting the values set below, and the relative scale would
    // start from a half-finished size.
    advanceLerp(object, 9999, node);
    // Held: the attribute scripts may give the sprite another transform meanwhile.
    const rt::Ref<display::Transform> held = sprite.transform;
    display::Transform& t = *rt::checkNotNull(held.get());
    auto num = [&](const char* name) { return evalFloat(node, rt::String(name), vars, locals); };
    auto value = [&](const char* name) {
        const rt::Dynamic v = execute(node, rt::String(name));
        return v.isNull() ? 0.0 : rt::toNumber(v);
    };
    if (has(e, "scale")) {
        // Read before the height changes, to keep its sign. From scaleX -2 and scaleY 2, a scale
        // of 1.5 gives 3 for the height and -3 for the width; a width of 0 stays 0.
        const double s = t.scaleX;
        t.set_scaleY(t.scaleY * num("scale"));
        t.set_scaleX(signOf(s) * t.scaleY);
    }
    if (has(e, "scaleX")) t.set_scaleX(num("scaleX"));
    if (has(e, "scaleY")) t.set_scaleY(num("scaleY"));
    if (has(e, "x")) sprite.set_x(value("x"));
    if (has(e, "y")) sprite.set_y(value("y"));
    // Added after x has been set, so the two combine: an x of 50 with a deltaX of 20 ends at 70,
    // whereas in handleLerp x replaces the delta and the target is 50.
    if (has(e, "deltaX")) sprite.set_x(sprite.get_x() + value("deltaX"));
    if (has(e, "deltaY")) sprite.set_y(sprite.get_y() + value("deltaY"));
    ui::XMLWindow::applyFormat(rt::Dynamic(rt::make<XmlPath>(node, getCurrentPath())), object, vars, locals, true);
}

// Tweens the object to b and, on completion, calls itself with the two elements swapped, so the
// object goes to b, then a, then b again without an end of its own. Nothing puts it at a first. If
// an element starts no tween, the callback is attached to nothing and the cycle stops there.
void AdvEventHandler::lerpFromTo(const rt::Dynamic& object, double frames, const rt::Ref<platform::Xml>& a,
                                 const rt::Ref<platform::Xml>& b) {
    handleLerp(object, frames, b,
               nodes::held({rt::Dynamic(this), object, rt::Dynamic(a), rt::Dynamic(b)},
                           [frames](rt::Args, const std::vector<rt::Dynamic>& h) {
                               h[0].as<AdvEventHandler>()->lerpFromTo(h[1], frames, h[3].asRef<platform::Xml>(),
                                                                      h[2].asRef<platform::Xml>());
                               return rt::Dynamic();
                           }));
}

}  // namespace quonda::adv
