/*
 * Ties a particle simulation to a display object: the constructor picks the drawable, gives it to
 * the simulation as its container and sets the tint. Each advanceFrame then steps the simulation
 * and takes the effect off its parent once that reports it is over. handle_frame comes before this
 * and holds back the normal frame work while the effect is fully transparent.
 */
#include "quonda/particles/ParticleSystem.h"

#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/particles/ParticleDisplayable.h"
#include "quonda/renderer/ColorMatrix.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::particles {

namespace {

// A free function because it runs before the base class exists; a drawable passed in is used as it
// is.
rt::Ref<ParticleDisplayable> drawableFor(const ParticleInfo& info, rt::Ref<ParticleDisplayable> given) {
    if (given) return given;
    // By name: ParticleInfo.sheet takes any value a script sets, an anonymous record with or
    // without an image among them.
    const rt::Dynamic image = info.sheet.isObject() ? rt::readMember(info.sheet, "image", false) : rt::Dynamic();
    return rt::make<ParticleDisplayable>(image, info.color);
}

}  // namespace

// A definition is required: its sheet, colour and white are read whatever else happens.
ParticleSystem::ParticleSystem(rt::Ref<ParticleInfo> info, rt::Ref<ParticleDisplayable> displayable)
    : lerp::LerpSprite(drawableFor(*rt::checkNotNull(info.get()), displayable).get()) {
    // Read back through the base member, as the parameter of the same name is null when
    // drawableFor made the drawable.
    auto* drawable = dynamic_cast<ParticleDisplayable*>(this->displayable.get());
    system = rt::make<AParticleSystem>(drawable, info);
    // Without a sheet the drawable paints its quads in the definition's colour already, and a tint
    // would apply it twice.
    if (!info->sheet.isObject()) return;
    display::ColorTransform& tint = *rt::checkNotNull(colorTransform.get());
    const double white = info->white;
    const int32_t c = info->color;
    // With white at 255, colour 0xFFFF8000 gives red 1, green about 0.5 and blue 0; a lower white
    // brightens, so at 127.5 red becomes 2.
    tint.set_red(((c >> 16) & 0xFF) / white);
    tint.set_green(((c >> 8) & 0xFF) / white);
    tint.set_blue((c & 0xFF) / white);
}

void ParticleSystem::advanceFrame(double dt) {
    lerp::LerpSprite::advanceFrame(dt);
    if (!system) return;
    // Stepping or the removal below may drop the last outside reference to this object.
    rt::Ref<ParticleSystem> keep(this);
    if (!system->step(dt) && parent) parent->removeChild(this);
}

void ParticleSystem::handle_frame(event::Event* e) {
    // Brought up to date first, or the alpha tested below could be that of an earlier frame.
    if (invalid & COLOR) genColor();
    const renderer::ColorMatrix* colour = colorMatrix.get();
    if (!colour) return;
    const auto* elements = colour->matrix.get();
    // A matrix too short to have element 15 is treated as transparent.
    if (elements && elements->items.size() > 15 && elements->items[15] > 0) {
        lerp::LerpSprite::handle_frame(e);
        return;
    }
    // Fully transparent: the particles stand still and none is born.
    auto* fe = dynamic_cast<event::FloatEvent*>(rt::checkNotNull(e));
    if (!fe) rt::invalidCast();
    advanceTracks(fe->value * frameSpeed);
}

void ParticleSystem::reflect(rt::ClassBuilder<ParticleSystem>& c) {
    using P = ParticleSystem;
    // The only default belongs to the drawable, so scripts must pass a definition.
    c.name("com.brellwick.quonda.particles.ParticleSystem")
        .parent<lerp::LerpSprite>()
        .ctor<rt::Ref<ParticleInfo>, rt::Ref<ParticleDisplayable>>({rt::Dynamic()})
        .field("system", &P::system)
        .method("advanceFrame", &P::advanceFrame)
        .method("handle_frame", &P::handle_frame)
        .staticFieldReadOnly("MAX_PARTICLES", &ParticleSystem::MAX_PARTICLES);
}

}  // namespace quonda::particles
