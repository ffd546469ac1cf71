/*
 * Runs a particle emitter whose look and behaviour come from a definition and its scripts. Each
 * step first moves the particles already in the container through handleParticle, then turns the
 * elapsed time into a number of new ones and makes them in spawnParticles. All scripts share one
 * variable map, built by the constructor, through which they reach the definition, the system and
 * the particle being made. Scripts can replace the definition, the container or the variables
 * while a step runs, so these are checked again after script code has run.
 */
#include "quonda/particles/AParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quonda/common/Lang.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/tile/TileAnimation.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::particles {

using eventscript::EventHandler;

AParticleSystem::AParticleSystem(ParticleArray* particles, rt::Ref<ParticleInfo> info_, const rt::String& name,
                                 const rt::Dynamic& value)
    : AParticleSystem(OwnArray{}, std::move(info_), name, value) {
    // The container is stored before the init script runs, because that script can already call
    // spawnParticles on the system, which needs it.
    particle_array_ = display::InterfaceRef<ParticleArray>(particles);
    runInit();
}

AParticleSystem::AParticleSystem(OwnArray, rt::Ref<ParticleInfo> info_, const rt::String& name,
                                 const rt::Dynamic& value)
    : info(std::move(info_)) {
    if (!info) return;
    if (!info->animation.isNull()) animation = rt::Dynamic(tile::TileAnimation::get(info->animation));
    vars = EventHandler::createVariables();
    vars->set("this", rt::Dynamic(info));
    vars->set("system", rt::Dynamic(rt::Ref<AParticleSystem>(this)));
    vars->set("eval", rt::Dynamic(rt::bindMethod(this, &AParticleSystem::evalOrReport)));
    // Set last, so a name equal to "this", "system" or "eval" replaces that variable.
    if (!name.isNull()) vars->set(name.str(), value);
}

void AParticleSystem::runInit() {
    if (info) run(info->init);
}

ParticleArray* AParticleSystem::particleArray() const {
    return self_ ? self_ : particle_array_.get();
}

rt::Dynamic AParticleSystem::get_particle_array() const {
    if (self_) return rt::Dynamic(rt::Ref<AParticleSystem>(const_cast<AParticleSystem*>(this)));
    return particle_array_.toValue();
}

// Anything that is not a particle container is stored as null.
void AParticleSystem::set_particle_array(const rt::Dynamic& v) {
    auto* array = v.as<ParticleArray>();
    // A system that is its own container is kept as a plain pointer, since an owning reference to
    // itself would keep it alive. At most one of the two members is set afterwards.
    self_ = nullptr;
    particle_array_ = nullptr;
    if (array && dynamic_cast<rt::RefObj*>(array) == this)
        self_ = array;
    else
        particle_array_ = display::InterfaceRef<ParticleArray>(array);
}

void AParticleSystem::run(const ParticleInfo::Script& script) {
    if (!script) return;
    try {
        EventHandler::interpret(script, vars, nullptr);
    } catch (...) {
        common::Utils::printExceptionTrace(rt::currentErrorValue());
    }
}

int32_t AParticleSystem::cell(const ParticleInfo::Script& script) {
    if (!script) return 0;
    try {
        const rt::Dynamic v = EventHandler::interpret(script, vars, nullptr);
        if (v.isInt()) return v.asInt();
        // Truncated toward zero; a value with no 32-bit truncation is no cell.
        if (v.isFloat()) {
            const double f = std::trunc(v.asFloat());
            // The range is tested before the cast because converting an out-of-range double to an
            // integer is undefined; NaN fails both tests and gives 0. For example 2.7 gives 2 and
            // -0.5 gives 0.
            return f >= -2147483648.0 && f <= 2147483647.0 ? int32_t(f) : 0;
        }
    } catch (...) {
    }
    return 0;
}

bool AParticleSystem::handleParticle(double dt, const rt::Dynamic& particle) {
    auto* generic = particle.as<GenericParticle>();
    if (generic && info) {
        // Gravity changes the velocity before the particle moves, so it counts in the same step:
        // with velY 0, gravityY 10 and dt 0.5, velY becomes 5 and y grows by 2.5.
        generic->velX += dt * info->gravityX;
        generic->velY += dt * info->gravityY;
        generic->velZ += dt * info->gravityZ;
    }
    if (generic) return generic->step(dt, 0);
    // Only a script can put another kind here: it steps without gravity, and a kind that
    // cannot step (or no particle at all) is dropped.
    auto* other = particle.as<Particle>();
    if (!other) return false;
    try {
        return other->step(dt, 0);
    } catch (...) {
        common::Utils::printExceptionTrace(rt::currentErrorValue());
        return false;
    }
}

// The count is taken before the particles are handled, so places freed by particles dying in this
// step do not raise the number spawned until the next one.
bool AParticleSystem::step(double dt) {
    ParticleArray& array = *rt::checkNotNull(particleArray());
    const int32_t count = array.count();
    // Without a definition there is nothing to spawn: the system ends with its particles.
    if (!info) {
        if (count == 0) return false;
        array.handleParticles(
            rt::makeFunction([this, dt](rt::Args a) { return rt::Dynamic(handleParticle(dt, rt::argOr(a, 0))); }, 1));
        // True even if the last particle died just now; the next call finds the container empty
        // and ends the system.
        return true;
    }
    // A spawnCount of 0 or less sets no limit, so such a system does not end here even while it is
    // empty.
    if (count == 0 && info->spawnCount > 0 && spawned >= info->spawnCount) return false;
    const double f = dt * info->power;
    // The whole part in 64 bits (held to the cap below anyway); NaN spawns nothing.
    const double whole = std::floor(f);
    // Values of 1e15 and above are capped, and NaN or values down at -1e15 leave n at 0, so the
    // cast stays in range. A negative n leads to no spawning below.
    int64_t n = 0;
    if (whole >= 1e15)
        n = int64_t(1e15);
    else if (whole > -1e15)
        n = int64_t(whole);
    // The fraction is saved up over steps. With f at 0.5 each time, partial goes 0.5, 1.0, 1.5,
    // and only the third step adds a particle and leaves 0.5, because exactly 1 is not enough.
    // Infinite and NaN values fail the first test and so cannot spoil partial.
    if (f > whole && f - whole < 1) {
        partial += f - whole;
        if (partial > 1) {
            n += 1;
            partial -= 1;
        }
    }
    array.handleParticles(
        rt::makeFunction([this, dt](rt::Args a) { return rt::Dynamic(handleParticle(dt, rt::argOr(a, 0))); }, 1));
    // With 500 particles present and n at 20, m is 12.
    int64_t m = std::min<int64_t>(n, int64_t(MAX_PARTICLES) - count);
    // The definition may have been changed or dropped by a particle's script.
    if (info && info->spawnCount > 0 && int64_t(spawned) + m > info->spawnCount)
        m = int64_t(info->spawnCount) - spawned;
    if (m > 0) {
        // Counted before the scripts run, so they see the whole batch as spawned. Calls made
        // straight to spawnParticles are not counted.
        spawned = rt::wrapAdd(spawned, int32_t(m));
        spawnParticles(int32_t(m));
    }
    return true;
}

void AParticleSystem::spawnParticles(int32_t n) {
    if (!info) return;
    ParticleArray& array = *rt::checkNotNull(particleArray());
    // A script asking for more than the container holds gets only what fits.
    n = std::min(n, MAX_PARTICLES - std::min(array.count(), MAX_PARTICLES));
    // Checking info on each pass ends the batch as soon as a script drops the definition.
    for (int32_t i = 0; i < n && info; ++i) {
        const rt::Ref<ParticleInfo> def = info;  // scripts may replace it while this runs
        const int32_t column = cell(def->spawnX);
        const int32_t row = cell(def->spawnY);
        rt::Dynamic particle;
        if (animation.isNull())
            particle = rt::Dynamic(rt::make<GenericParticle>(def->sheet, column, row));
        else
            particle = rt::Dynamic(rt::make<AnimatedParticle>(def->sheet, column, row, animation, def->fps));
        // The scripts may have cleared the variables: that is a null reference.
        rt::checkNotNull(vars.get())->set("particle", particle);
        // The spawn script sets up the particle before the container receives it. The variable is
        // cleared afterwards, so the cell scripts of the next particle do not see this one.
        run(def->spawn);
        array.addParticle(particle);
        rt::checkNotNull(vars.get())->set("particle", rt::Dynamic());
    }
}

void AParticleSystem::updatePos() {
    if (info) run(info->updatePos);
}

// Scripts reach this as the variable "eval", so an error in evaluated text is printed and gives
// null instead of stopping the calling script.
rt::Dynamic AParticleSystem::evalOrReport(const rt::String& code) {
    try {
        return EventHandler::evalOrThrow(code, vars, nullptr);
    } catch (...) {
        const rt::Dynamic error = rt::currentErrorValue();
        const rt::String text = common::Lang::escape(code);
        common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: " + rt::toText(error).str() + "\n" +
                                                                  (text.isNull() ? std::string("null") : text.str()))));
        return {};
    }
}

void AParticleSystem::traverse(rt::Tracer& t) {
    // self_ is not reported, as it owns nothing.
    t(particle_array_.objectRef());
    rt::RefObj::traverse(t);
}

void AParticleSystem::clearReferences() {
    particle_array_ = nullptr;
    self_ = nullptr;
    rt::RefObj::clearReferences();
}

void AParticleSystem::reflect(rt::ClassBuilder<AParticleSystem>& c) {
    using A = AParticleSystem;
    c.name("com.brellwick.quonda.particles.AParticleSystem")
        .noCtor()
        .computedField("particle_array", &A::get_particle_array, &A::set_particle_array)
        .field("info", &A::info)
        .field("partial", &A::partial)
        .field("spawned", &A::spawned)
        .field("vars", &A::vars)
        .field("animation", &A::animation)
        .method("step", &A::step)
        .method("__eval", &A::evalOrReport)
        .method("updatePos", &A::updatePos)
        .method("spawnParticles", &A::spawnParticles)
        .method("handleParticle", &A::handleParticle)
        .staticFieldReadOnly("MAX_PARTICLES", &AParticleSystem::MAX_PARTICLES);
}

}  // namespace quonda::particles
