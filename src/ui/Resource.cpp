/*
 * Shows a number from an observable value and animates its changes. init subscribes to the value
 * and shows it at once; later "updated" events go through updateText, which counts with a
 * ResourceKeyframe, and "fail" events only flash and shake. Both setValue and the keyframe write
 * the same pair, current and text, where current is the number on show and the starting point of
 * the next count. destroy takes the subscriptions off again.
 */
#include "ui/Resource.h"

#include <cmath>

#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/Event.h"
#include "quonda/lerp/keyframe/ColorKeyframe.h"
#include "quonda/lerp/keyframe/ShakeKeyframe.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextDisplayable.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/ResourceKeyframe.h"

namespace ui {

using quonda::common::mutable_::Mutable;

rt::String Resource::FAIL("fail");

namespace {

const rt::String& resourceUpdated() {
    static const rt::String s("updated");
    return s;
}

// The display's text: one line of the given width, no wrapping.
rt::Ref<quonda::text::MutableTextDisplayable> resourceText(double width, int32_t color, int32_t align, int32_t size) {
    auto t = rt::make<quonda::text::MutableTextDisplayable>(width, false, align);
    t->text->size = size;
    t->text->color = color;
    return t;
}

// Compares as doubles, so 3.5 differs from a current of 3. That lets the closing setValue of a
// count replace the whole number with the exact value, while a plain 3 is left as it stands.
bool resourceDiffers(const rt::Dynamic& value, int32_t current) {
    return rt::toNumber(value) != static_cast<double>(current);
}

}  // namespace

Resource::Resource(rt::Ref<Mutable> resource_, rt::Ref<quonda::lerp::LerpSprite> icon_, double width, int32_t color,
                   int32_t align, int32_t size, bool colored_)
    : LerpSprite(resourceText(width, color, align, size).get()) {
    text = rt::make<Mutable>();
    resource = std::move(resource_);
    colored = colored_;
    // The base holds the display under a general type, hence the cast. Binding it to text means
    // later writes to text are all that is needed to change what is shown.
    if (auto* shown = dynamic_cast<quonda::text::MutableTextDisplayable*>(displayable.get())) shown->setText(text);
    icon = std::move(icon_);
    if (icon) addChild(icon.get());
}

void Resource::init(quonda::event::Event* e) {
    // Holds a reference for the length of the call, in case code run from here drops the last
    // other one. The other event handlers do the same.
    rt::Ref<Resource> keep(this);
    LerpSprite::init(e);
    // A layout whose value is no observable value gets an empty display, not a failure.
    auto* r = resource.get();
    if (!r) {
        setValue(rt::Dynamic());
        return;
    }
    // Subscribes before the first setValue. Without a resource there is nothing to subscribe to,
    // and updateText and destroy return early as well.
    r->addEventListener(resourceUpdated(), rt::bindMethod(this, &Resource::updateText));
    r->addEventListener(FAIL, rt::bindMethod(this, &Resource::fail));
    setValue(r->get());
}

void Resource::destroy(quonda::event::Event* e) {
    rt::Ref<Resource> keep(this);
    LerpSprite::destroy(e);
    if (!resource) return;
    // Binds the methods afresh, so removal rests on two bindings of the same object and method
    // counting as equal. The resource must still be the one init subscribed to, or the listeners
    // stay on the earlier value.
    resource->removeEventListener(resourceUpdated(), rt::bindMethod(this, &Resource::updateText));
    resource->removeEventListener(FAIL, rt::bindMethod(this, &Resource::fail));
}

void Resource::setValue(const rt::Dynamic& value) {
    auto* shown = rt::checkNotNull(text.get());
    if (value.isNull()) {
        // Marks that no number is on show, so the next number appears directly instead of being
        // counted up to.
        current = -1;
        shown->set(rt::Dynamic(rt::String("")));
        return;
    }
    if (!resourceDiffers(value, current)) return;
    current = rt::doubleToInt(rt::toNumber(value));
    shown->set(rt::Dynamic(quonda::common::Utils::addCommas(rt::toNumber(value))));
}

void Resource::flash(double redAdd, double greenAdd) {
    // Tints over 15 frames, then the callback starts returnColor for another 15, together as long
    // as the 30 frame count. The captured reference keeps the display alive until the callback is
    // released.
    lerp(rt::make<quonda::lerp::keyframe::ColorKeyframe>(0.25, 0.25, 0.25, redAdd, greenAdd, 0), 15,
         rt::CapturingFunction::make(
             {rt::Dynamic(rt::Ref<Resource>(this))},
             [](const std::vector<rt::Dynamic>& held, rt::Args) {
                 returnColor(rt::Ref<quonda::lerp::LerpSprite>(held[0].as<quonda::lerp::LerpSprite>()));
                 return rt::Dynamic();
             },
             0));
}

void Resource::shakeIcon() {
    if (!icon) return;
    rt::Ref<quonda::lerp::LerpSprite> i = icon;
    // Finishes a running shake before x and y are read below; otherwise a second shake could take
    // a displaced position as its centre and the icon would drift.
    i->finishTrack(rt::registerClass<quonda::lerp::keyframe::ShakeKeyframe>()->classValue());
    i->lerp(rt::make<quonda::lerp::keyframe::ShakeKeyframe>(6.283185307179586, 0, 2, i->get_x(), i->get_y()), 30,
            rt::Dynamic());
}

void Resource::updateText(quonda::event::Event*) {
    rt::Ref<Resource> keep(this);
    if (!resource) return;
    const rt::Dynamic value = resource->get();
    // With no number to start from or arrive at, there is nothing to count: the value is set
    // without flash or shake.
    if (value.isNull() || current == -1) {
        setValue(value);
        return;
    }
    if (colored && resourceDiffers(value, current)) {
        // Compared with the number on show, which may be in mid count. Counting from 100 to 200
        // and passing 150, a new value of 120 is a loss and flashes red, although it is above 100.
        const bool less = rt::toNumber(value) < current;
        flash(less ? 0.75 : 0, less ? 0 : 0.75);
    }
    // The exact value, fraction and all, once the count arrives.
    lerp(rt::make<ResourceKeyframe>(rt::doubleToInt(rt::toNumber(value))), 30,
         rt::CapturingFunction::make(
             {rt::Dynamic(rt::Ref<Resource>(this)), value},
             [](const std::vector<rt::Dynamic>& held, rt::Args) {
                 if (auto* r = held[0].as<Resource>()) r->setValue(held[1]);
                 return rt::Dynamic();
             },
             0));
    // Runs for an unchanged number too; only the flash depends on a difference.
    shakeIcon();
}

void Resource::fail(quonda::event::Event*) {
    rt::Ref<Resource> keep(this);
    flash(0.75, 0);
    shakeIcon();
}

void Resource::returnColor(const rt::Ref<quonda::lerp::LerpSprite>& sprite) {
    rt::checkNotNull(sprite.get())->lerp(rt::make<quonda::lerp::keyframe::ColorKeyframe>(), 15, rt::Dynamic());
}

void Resource::reflect(rt::ClassBuilder<Resource>& c) {
    using R = Resource;
    c.name("ui.Resource")
        .parent<quonda::lerp::LerpSprite>()
        .ctor<rt::Ref<Mutable>, rt::Ref<quonda::lerp::LerpSprite>, double, int32_t, int32_t, int32_t, bool>()
        .staticField("FAIL", &FAIL)
        .field("resource", &R::resource)
        .field("text", &R::text)
        .field("current", &R::current)
        .field("icon", &R::icon)
        .field("colored", &R::colored)
        .method("init", &R::init)
        .method("destroy", &R::destroy)
        .method("setValue", &R::setValue)
        .method("updateText", &R::updateText)
        .method("fail", &R::fail)
        .staticMethod("returnColor", &R::returnColor);
}

}  // namespace ui
