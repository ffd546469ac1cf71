#pragma once

#include <string>

#include "quonda/lerp/keyframe/Keyframe.h"
#include "runtime/Ref.h"

namespace platform {
class Xml;
}

namespace world {

class BaseObject;

// What the world object keyframe kinds share: three axes (x, y, z) blended linearly,
// saved as the attributes "x", "y", "z" with a value of 0 left out, and applied to a world
// object only. Each kind says how it reads and writes the object; the rest is here. Not a
// kind of its own: scripts see each kind as a keyframe.
class ObjectAxesKeyframe : public quonda::lerp::keyframe::Keyframe {
protected:
    // The object as a world object: none raises "Null Object Reference", another object
    // "Invalid Cast".
    static BaseObject& target(const rt::Dynamic& object);
    static void saveAxes(platform::Xml* element, double x, double y, double z);
    static void loadAxes(platform::Xml* element, double& x, double& y, double& z);
    // "TAG frame [x,y,z]".
    static rt::String axesText(const char* tag, double frame, double x, double y, double z);

    template <class K>
    static void setAxes(K& k, Keyframe* other) {
        const K& o = sameKind<K>(other);
        k.x = o.x;
        k.y = o.y;
        k.z = o.z;
    }
    template <class K>
    static rt::Ref<Keyframe> copyAxes(const K& k, double frame) {
        auto c = rt::make<K>(k.x, k.y, k.z);
        c->frame = frame;
        return c;
    }
    template <class K>
    static rt::Ref<Keyframe> interpAxes(const K& from, Keyframe* to, double t) {
        const K& k = sameKind<K>(to);
        return rt::make<K>((1 - t) * from.x + t * k.x, (1 - t) * from.y + t * k.y, (1 - t) * from.z + t * k.z);
    }
};

}  // namespace world
