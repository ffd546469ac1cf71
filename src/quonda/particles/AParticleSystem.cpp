#include "quonda/particles/AParticleSystem.h"

#include <algorithm>
#include <vector>

#include "quonda/ENode.h"
#include "quonda/EventHandler.h"
#include "quonda/IXml.h"
#include "quonda/ModHandler.h"
#include "quonda/XmlPath.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::particles {

namespace {

rt::Ref<IXml> firstParticleChild(IXml& xml, const char* name) {
    const rt::Dynamic found = xml.elementPathsNamed(rt::String(name));
    auto* list = found.as<ENode>();
    if (!list || !list->hasNext()) return nullptr;
    return rt::Ref<IXml>(list->next());
}

// The sheet a definition names, as the tile sheets are keyed: its resolved resource path.
rt::Dynamic particleSheet(IXml& xml) {
    const rt::String name = xml.get(rt::String("sheet"));
    if (name.isNull() || name.empty()) return rt::Dynamic();
    EventHandler::ensureStatics();
    const rt::String folder = xml.getPathForAttr(rt::String("sheet"));
    const rt::String key =
        EventHandler::getResource.isNull()
            ? EventHandler::defaultGetResource(folder, name)
            : rt::toText(rt::call(EventHandler::getResource, {rt::Dynamic(folder), rt::Dynamic(name)}));
    return rt::Dynamic(tile::AutoTileBitmap::get(key, tile::Tile::DEFAULT_SIZE, tile::Tile::DEFAULT_SIZE, nullptr));
}

// A definition's scripts see the globals of the data load beside the system's own
// variables; a system without a definition runs no script and keeps only its own.
rt::Ref<rt::StringMap> scriptVariables(const ParticleInfo* definition) {
    const rt::Ref<rt::StringMap> globals = ModHandler::vars;
    if (!definition || !globals) return rt::make<rt::StringMap>();
    return rt::Ref<rt::StringMap>(static_cast<rt::StringMap*>(globals->mapCopy().get()));
}

}  // namespace

AParticleSystem::AParticleSystem(rt::Ref<ParticleInfo> info_, const rt::String& name, const rt::Dynamic& value)
    : info(std::move(info_)), vars(scriptVariables(info.get())), particles(rt::make<rt::ArrayObj>()) {
    vars->set("system", rt::Dynamic(rt::Ref<AParticleSystem>(this)));
    if (!name.isNull()) vars->set(name.str(), value);
    if (!info || !info->xml) return;
    IXml& xml = *info->xml;
    vars->set("this", rt::Dynamic(info));
    spawnCount = std::clamp(EventHandler::parseInt(xml.get(rt::String("spawnCount"))), 0, MAX_SPAWN);
    gravityZ = EventHandler::parseFloat(xml.get(rt::String("gravityZ")));
    if (!(gravityZ == gravityZ)) gravityZ = 0;  // NaN would reach every particle
    sheet = particleSheet(xml);
    runScript("init");
}

bool AParticleSystem::handleParticle(const rt::Dynamic&, double) {
    return true;
}

bool AParticleSystem::step(double amount) {
    spawnDue();
    std::vector<rt::Dynamic>& items = rt::checkNotNull(particles.get())->items;
    // A particle's step may add particles; those wait for the next step.
    const std::vector<rt::Dynamic> running(items);
    std::vector<rt::Dynamic> kept;
    kept.reserve(running.size());
    for (const rt::Dynamic& p : running)
        if (handleParticle(p, amount)) kept.push_back(p);
    items.erase(items.begin(), items.begin() + std::min(items.size(), running.size()));
    items.insert(items.begin(), kept.begin(), kept.end());
    return !items.empty() || spawnCount > 0;
}

void AParticleSystem::addParticle(const rt::Dynamic& particle) {
    rt::checkNotNull(particles.get())->items.push_back(particle);
}

bool AParticleSystem::linkRotation() const {
    return info && info->xml && info->xml->get(rt::String("linkRotation")) == rt::String("true");
}

void AParticleSystem::updatePos() {
    runScript("updatePos");
}

void AParticleSystem::spawnDue() {
    if (spawnCount <= 0 || !info || !info->xml) return;
    rt::Ref<IXml> spawn = firstParticleChild(*info->xml, "spawn");
    // A count a script wrote is held to the same bound as one from data.
    const int32_t due = std::min(spawnCount, MAX_SPAWN);
    spawnCount = 0;
    for (int32_t i = 0; i < due; ++i) {
        int32_t column = 0, row = 0;
        if (spawn) {
            column = EventHandler::evalIntI(spawn.get(), rt::String("x"), vars, nullptr);
            row = EventHandler::evalIntI(spawn.get(), rt::String("y"), vars, nullptr);
        }
        auto p = rt::make<AnimatedParticle>(sheet, column, row);
        // The spawn scripts may clear the variables: using them then is a null reference.
        rt::checkNotNull(vars.get())->set("particle", rt::Dynamic(p));
        if (spawn) EventHandler::_executeI(spawn.get(), rt::String(), vars, nullptr);
        addParticle(rt::Dynamic(p));
    }
    rt::checkNotNull(vars.get())->remove("particle");
}

void AParticleSystem::runScript(const char* element) {
    if (!info || !info->xml) return;
    if (rt::Ref<IXml> script = firstParticleChild(*info->xml, element))
        EventHandler::_executeI(script.get(), rt::String(), vars, nullptr);
}

void AParticleSystem::reflect(rt::ClassBuilder<AParticleSystem>& c) {
    using A = AParticleSystem;
    c.name("com.brellwick.quonda.particles.AParticleSystem")
        .ctor<rt::Ref<ParticleInfo>, rt::String, rt::Dynamic>({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .field("info", &A::info)
        .field("vars", &A::vars)
        .field("particles", &A::particles)
        .field("spawnCount", &A::spawnCount)
        .field("gravityZ", &A::gravityZ)
        .field("sheet", &A::sheet)
        .method("handleParticle", &A::handleParticle)
        .method("step", &A::step)
        .method("addParticle", &A::addParticle)
        .method("updatePos", &A::updatePos);
}

}  // namespace quonda::particles
