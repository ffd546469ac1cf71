/*
 * Queues particle systems for drawing among the transparent things. get fills a pooled entry
 * through set, which reads the system's type to work out the sort key, and render calls the
 * system's own renderArea with premultiplied blending. The system is held as a dynamic value and
 * reached by member name throughout.
 */
#include "render/TParticles.h"

#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "render/AreaRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace render {

rt::Ref<rt::ArrayObj> TParticles::pool = rt::makeArray();
int32_t TParticles::pool_idx = 0;

TParticles* TParticles::get(const rt::Dynamic& particles, double minZ) {
    TParticles* entry = take<TParticles>(pool, pool_idx);
    entry->set(particles, minZ);
    return entry;
}

void TParticles::clearPool() {
    clear(pool.get(), pool_idx);
}

void TParticles::set(const rt::Dynamic& particles_, double minZ) {
    particles = particles_;
    // By name: Area.particles is an array scripts may push any object onto.
    const rt::Dynamic type = rt::readMember(particles, "type", false);
    // An indicator with key 10 is queued at 8. A type that is missing or not an integer leaves the
    // key as given.
    min_z = (type.isInt() && type.asInt() == INDICATOR) ? minZ - 2 : minZ;
}

void TParticles::render(AreaRenderer* renderer, platform::graphics4::Graphics* g, quonda::renderer::Camera* camera) {
    // The order of these four is the signature a script's renderArea has to accept.
    const rt::Dynamic args[] = {rt::Dynamic(renderer), rt::Dynamic(g), rt::Dynamic(camera),
                                rt::Dynamic(quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA())};
    // By name: Area.particles is an array scripts may push any object onto.
    rt::callMethod(particles, "renderArea", rt::Args(args, 4));
}

void TParticles::reflect(rt::ClassBuilder<TParticles>& c) {
    c.name("render._AreaRenderer.TParticles")
        .parent<Transparent>()
        .ctor<>()
        .field("min_z", &TParticles::min_z)
        .field("particles", &TParticles::particles)
        .method("set", &TParticles::set)
        .method("render", &TParticles::render)
        .method("getMinZ", &TParticles::getMinZ)
        .staticField("pool", &TParticles::pool)
        .staticField("pool_idx", &TParticles::pool_idx)
        .staticMethod("get", &TParticles::get)
        .staticMethod("clearPool", &TParticles::clearPool);
}

}  // namespace render
