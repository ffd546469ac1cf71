#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "quonda/eventscript/IXml.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace platform {
class Xml;
}
namespace script {
struct Expr;
}

namespace quonda::particles {

class ParticleSystem;

// One kind of particle effect, read from a "particles" element: the sheet its particles are
// cut from, tint, gravity, birth rate and total, an optional tile animation, and the scripts
// that run when an emitter is made, for each new particle (and its tile cell) and when the
// owner moves it. Emitters read it on every step, so a change made by a script acts on every
// running effect of the kind. It never runs its own scripts.
class ParticleInfo : public rt::RefObj {
    RT_CLASS(ParticleInfo)
public:
    static constexpr std::string_view kClassName = "com.brellwick.quonda.particles.ParticleInfo";
    using Script = std::shared_ptr<script::Expr>;

    rt::String id;
    rt::Ref<eventscript::IXml> xml;
    bool linkRotation = true;  // whether a system on a world object turns with it
    rt::Dynamic sheet;         // the tile sheet (read by name), or null
    int32_t color = -1;        // 0xAARRGGBB, always opaque
    double white = 255;        // the channel value that counts as full intensity
    double gravityX = 0, gravityY = 0, gravityZ = 0;
    double power = 0;        // particles born per unit of step time
    int32_t spawnCount = 0;  // particles an emitter may ever spawn; 0 or less: no limit
    Script init, spawn, spawnX, spawnY, updatePos;
    rt::String animation;  // id of the tile animation the particles play, or null
    double fps = 10;       // the animation's rate when it has none of its own

    ParticleInfo(rt::String id = {}, rt::Ref<eventscript::IXml> xml = nullptr);

    // A new 2D particle effect of this definition.
    rt::Ref<ParticleSystem> create();

    static rt::Ref<rt::StringMap>& map;  // id -> definition; null until the first load

    // Parses the element's text (attribute null) or the attribute's; null when there is
    // none. A syntax error is printed with the call stack and gives null.
    static Script parse(const rt::Ref<platform::Xml>& node, const rt::String& attribute);
    // Makes the definition of the view and registers it under its id, replacing (after
    // "Overwrite Particles: ") one registered before.
    static rt::Ref<ParticleInfo> load(const rt::Ref<eventscript::IXml>& xml);
    // Null for a null or empty id; a non-empty id that names nothing traces
    // "No Particles found: " and the id.
    static rt::Ref<ParticleInfo> get(const rt::String& id);
    // The same lookup without the report (a caller that has its own fallback).
    static rt::Ref<ParticleInfo> find(const rt::String& id);
    static bool exists(const rt::String& id);
    static void reset();

private:
    // The scripts by name, as trees in their script form.
    rt::Dynamic get_init() const;
    void set_init(const rt::Dynamic& v);
    rt::Dynamic get_spawn() const;
    void set_spawn(const rt::Dynamic& v);
    rt::Dynamic get_spawnX() const;
    void set_spawnX(const rt::Dynamic& v);
    rt::Dynamic get_spawnY() const;
    void set_spawnY(const rt::Dynamic& v);
    rt::Dynamic get_updatePos() const;
    void set_updatePos(const rt::Dynamic& v);
};

}  // namespace quonda::particles
