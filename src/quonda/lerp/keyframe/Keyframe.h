#pragma once

#include <string>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/ScriptException.h"
#include "runtime/String.h"

namespace platform {
class Xml;
}

namespace quonda::display {
class Animatable;
}

namespace quonda::lerp::keyframe {

// One state of some animatable properties of an object, with a frame. Tween tracks and
// keyframe animation tracks handle every kind only through these operations; what the
// frame means is the track's business (a place on a time line, a duration, a slope).
class Keyframe : public rt::RefObj {
    RT_CLASS(Keyframe)
public:
    double frame = 0;

    // Copies the values of a keyframe of the same kind; the frame stays.
    virtual void set(Keyframe* other) = 0;
    // Reads the values from the object's present state; the frame stays.
    virtual void setFromObject(const rt::Dynamic& object) = 0;
    virtual double getFrame();
    virtual void setFrame(double f);
    virtual void shiftFrame(double delta);
    // A new keyframe of the same kind with the same values at the frame given.
    virtual rt::Ref<Keyframe> copy(double f) = 0;
    // A new keyframe at frame 0 lying at the fraction x of the way to `to` (not clamped).
    virtual rt::Ref<Keyframe> interp(Keyframe* to, double x) = 0;
    // Makes `out` what interp(to, x) would make, in place, so that a track can blend into the
    // keyframe it blended into the frame before when nobody else holds it. Raises what interp
    // raises; false, writing nothing, when this kind cannot: then interp makes the blend.
    virtual bool interpInto(Keyframe* to, double x, Keyframe& out);
    // from.interp(to, x), the two held over the call, and the owner of the spare too. With a
    // spare, made in the spare in place when nobody else holds it; else the new keyframe
    // becomes the spare.
    static rt::Ref<Keyframe> interpOf(Keyframe& from, Keyframe& to, double x, rt::Ref<Keyframe>* spare = nullptr,
                                      const rt::RefObj* owner = nullptr);
    // Writes the values into the object.
    virtual void apply(const rt::Dynamic& object) = 0;
    // Writes the values as attributes of the element (the frame is the track's).
    virtual void save(platform::Xml* element);
    // Reads those attributes the element has; a missing one leaves its value.
    virtual void load(platform::Xml* element);
    virtual rt::String toString();

protected:
    Keyframe() = default;

    // The other keyframe as this kind: null raises "Null Object Reference", another kind
    // "Invalid Cast".
    template <class K>
    static K& sameKind(Keyframe* other) {
        Keyframe* o = rt::checkNotNull(other);
        // Asked for each blend of every track each frame: a keyframe whose record is the
        // kind's own is one without searching its ancestors.
        if (const rt::ClassInfo* k = K::staticClassInfo(); k && o->classInfo() == k) return static_cast<K&>(*o);
        auto* k = dynamic_cast<K*>(o);
        if (!k) rt::invalidCast();
        return *k;
    }
    // interp and interpInto of a kind whose values blend one by one (K::blend). In place only
    // between keyframes of exactly that kind, since a kind derived from it may blend others.
    template <class K>
    static rt::Ref<Keyframe> blendOf(K& from, Keyframe* to, double x) {
        const K& t = sameKind<K>(to);
        auto k = rt::make<K>();
        k->blend(from, t, x);
        return k;
    }
    template <class K>
    static bool blendInto(K& from, Keyframe* to, double x, Keyframe& out) {
        const K& t = sameKind<K>(to);
        K* o = exactly<K>(from, out);
        if (!o) return false;
        o->blend(from, t, x);
        o->frame = 0;
        return true;
    }
    // `out` as a K when it and `from` are of exactly that registered kind; else null.
    template <class K>
    static K* exactly(const Keyframe& from, Keyframe& out) {
        const rt::ClassInfo* k = K::staticClassInfo();
        return k && from.classInfo() == k && out.classInfo() == k ? static_cast<K*>(&out) : nullptr;
    }
    // The value at the fraction x of the way from a to b, as every numeric value blends.
    static double mix(double a, double b, double x) { return (1 - x) * a + x * b; }
    // The object as a display object, with the same two errors.
    static display::Animatable& animatable(const rt::Dynamic& object);
    static platform::Xml& element(platform::Xml* e);

    // Number text: at most 15 significant digits.
    static std::string text(double v);
    // An attribute: a whole number from -1 to 255 as a plain integer, else the number text.
    static void writeNumber(platform::Xml& e, const char* name, double v);
    // The attribute's leading number (NaN when it has none) into v; false when absent.
    static bool readNumber(platform::Xml& e, const char* name, double& v);
    // Differs, NaN on either side counting as a difference.
    static bool differs(double a, double b) { return !(a == b); }

private:
    // By-name entries: the argument is checked here, so that another kind of object raises
    // "Invalid Cast" as another kind of keyframe does.
    void setByName(const rt::Dynamic& other);
    rt::Ref<Keyframe> interpByName(const rt::Dynamic& to, double x);
};

}  // namespace quonda::lerp::keyframe
