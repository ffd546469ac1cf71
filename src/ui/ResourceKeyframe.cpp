#include "ui/ResourceKeyframe.h"

#include <cmath>

#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Convert.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace ui {

using quonda::lerp::keyframe::Keyframe;

namespace {

const rt::Dynamic& display(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    const rt::ClassInfo* resource = rt::ClassRegistry::find(ResourceKeyframe::DISPLAY_CLASS);
    const rt::ClassInfo* own = object.isObject() ? object.asObject()->classInfo() : nullptr;
    if (!resource || !own || !own->isSubclassOf(resource)) rt::invalidCast();
    return object;
}

// The number a blend lands on: halves go up; beyond the range of whole numbers the checked
// conversion decides.
int32_t nearest(double v) {
    return rt::argToInt(rt::Dynamic(std::floor(v + 0.5)));
}

}  // namespace

ResourceKeyframe::ResourceKeyframe(int32_t value_) : value(value_) {}

void ResourceKeyframe::set(Keyframe* other) {
    value = sameKind<ResourceKeyframe>(other).value;
}

void ResourceKeyframe::setFromObject(const rt::Dynamic& object) {
    // By name: the display may be a script's own, current and text its properties.
    value = rt::argToInt(rt::readMember(display(object), "current", true));
}

rt::Ref<Keyframe> ResourceKeyframe::copy(double f) {
    auto k = rt::make<ResourceKeyframe>(value);
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> ResourceKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ResourceKeyframe>(to);
    return rt::make<ResourceKeyframe>(nearest((1 - t) * value + t * k.value));
}

void ResourceKeyframe::apply(const rt::Dynamic& object) {
    const rt::Dynamic& d = display(object);
    // By name: the display may be a script's own, current and text its properties.
    if (rt::argToInt(rt::readMember(d, "current", true)) == value) return;
    // Held: the accessors below may run scripts that replace the display's text.
    const rt::Ref<quonda::common::mutable_::Mutable> text =
        rt::readMember(d, "text", true).asRef<quonda::common::mutable_::Mutable>();
    rt::checkNotNull(text.get());
    rt::writeMember(d, "current", rt::Dynamic::fromInt(value), true);
    text->set(rt::Dynamic(quonda::common::Utils::addCommas(value)));
}

void ResourceKeyframe::save(platform::Xml*) {}

void ResourceKeyframe::load(platform::Xml*) {}

void ResourceKeyframe::reflect(rt::ClassBuilder<ResourceKeyframe>& c) {
    c.name("ui._Resource.ResourceKeyframe")
        .parent<Keyframe>()
        .ctor<int32_t>({0})
        .field("value", &ResourceKeyframe::value);
}

}  // namespace ui
