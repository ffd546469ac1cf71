/*
 * Ties the world's classes to the runtime's registry through one flat list of template calls, with
 * no branches and no state of its own. Each call takes the class itself as its template argument,
 * which is why the headers of the whole world are pulled in. Two entries belong to other
 * namespaces, render::LightParticleSystem and script::Cell, because world code makes or carries
 * them. A new class needs its own line in the list, since nothing in it discovers classes by
 * itself.
 */
#include "world/base/Register.h"

#include "quonda/voxels/world/Chunk.h"  // GroundRenderer is made by name with a null chunk
#include "render/LightParticleSystem.h"
#include "runtime/ClassBuilder.h"
#include "script/Cell.h"
#include "world/area/AABBCallback.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/area/AreaItems.h"
#include "world/info/BaseInfo.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/area/BeltResult.h"
#include "world/lights/Billboard.h"
#include "world/lights/BillboardChunk.h"
#include "world/lights/BillboardInfo.h"
#include "world/lights/Billboards.h"
#include "world/state/Campaign.h"
#include "world/objects/Character.h"
#include "world/info/CharacterInfo.h"
#include "world/state/CompleteQuest.h"
#include "world/state/GameState.h"
#include "world/ground/Generate.h"
#include "world/ground/GenerateGround.h"
#include "world/ground/GroundEvent.h"
#include "world/info/GroundInfo.h"
#include "world/ground/GroundRenderer.h"
#include "world/info/Icon.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/area/ItemCallback.h"
#include "world/items/ItemEvent.h"
#include "world/items/ItemInfo.h"
#include "world/items/ItemParticle.h"
#include "world/lights/LightInfo.h"
#include "world/lights/Mask.h"
#include "world/lights/MaskInfo.h"
#include "world/objects/Mat4LookTo.h"
#include "world/info/MaterialInfo.h"
#include "world/info/ModelInfo.h"
#include "world/objects/Object.h"
#include "world/objects/ObjectContactCallback.h"
#include "world/info/ObjectInfo.h"
#include "world/objects/ObjectKeyframes.h"
#include "world/objects/Player.h"
#include "world/power/PowerGroup.h"
#include "world/power/PowerNetwork.h"
#include "world/area/Projectile.h"
#include "world/area/Projectiles.h"
#include "world/state/Quest.h"
#include "world/state/QuestInfo.h"
#include "world/area/RaytraceCallback.h"
#include "world/info/ScriptScope.h"
#include "world/objects/StaticPos.h"
#include "world/state/Timer.h"
#include "world/ground/VCoord.h"
#include "world/ground/WorldDetector.h"
#include "world/ground/WorldGeometry.h"
#include "world/sound/WorldSound.h"
#include "world/sound/WorldSoundBase.h"
#include "world/sound/WorldSoundChannel.h"
#include "world/sound/WorldSoundLoop.h"

namespace world {

// There is no guard against a second run: a repeated call walks the whole list again, so the
// tolerance for repeats rests on rt::registerClass. Keep other one-time work out of this function
// for that reason.
void registerClasses() {
    // Definitions and what they make.
    rt::registerClass<BaseInfo>();
    rt::registerClass<BaseObjectInfo>();
    rt::registerClass<ObjectInfo>();
    rt::registerClass<CharacterInfo>();
    rt::registerClass<AreaInfo>();
    rt::registerClass<ModelInfo>();
    rt::registerClass<Icon>();
    rt::registerClass<MaskInfo>();
    rt::registerClass<BillboardInfo>();
    rt::registerClass<Action>();
    rt::registerClass<ItemInfo>();
    rt::registerClass<Item>();
    rt::registerClass<ItemEvent>();
    rt::registerClass<Inventory>();
    rt::registerClass<MaterialInfo>();
    rt::registerClass<GroundInfo>();
    rt::registerClass<QuestInfo>();
    rt::registerClass<Campaign>();
    rt::registerClass<LightInfo>();
    // What objects carry: lights, billboards and particle systems.
    rt::registerClass<Billboard>();
    rt::registerClass<Billboards>();
    rt::registerClass<BillboardChunk>();
    rt::registerClass<BillboardParticleSystem>();
    rt::registerClass<render::LightParticleSystem>();
    rt::registerClass<GameState>();
    rt::registerClass<Mask>();
    // Sounds at places of an area.
    rt::registerClass<StaticPos>();
    rt::registerClass<WorldSoundBase>();
    rt::registerClass<WorldSound>();
    rt::registerClass<WorldSoundLoop>();
    rt::registerClass<WorldSoundChannel>();
    // The sounds end here. From this line on the list mixes keyframes, objects, quests, power,
    // ground and area classes, so search by class name instead of trusting the group headings.
    rt::registerClass<MoveKeyframe>();
    rt::registerClass<RotateKeyframe>();
    rt::registerClass<EyeRotateKeyframe>();
    rt::registerClass<ModelTintKeyframe>();
    rt::registerClass<Object>();
    rt::registerClass<Mat4LookTo>();
    rt::registerClass<Character>();
    rt::registerClass<Player>();
    rt::registerClass<Quest>();
    rt::registerClass<CompleteQuest>();
    rt::registerClass<PowerGroup>();
    rt::registerClass<ScriptScope>();
    // The cells of the locals a scope makes. The collector sees what an object holds in
    // reflected fields only once its class is registered: unregistered, a cell naming its
    // area would hold that area out of every collection.
    rt::registerClass<script::Cell>();
    rt::registerClass<GroundEvent>();
    rt::registerClass<Timer>();
    // Generate declares itself without a constructor in its reflect method, so this line makes its
    // static methods and the RAMPS property reachable by name but gives no way to create an
    // instance.
    rt::registerClass<Generate>();
    // Generate hands these points to scripts inside the lists of makeArray, addArray and
    // setCubeRandomOverlay, so the script side needs the class known to read their fields.
    rt::registerClass<VCoord>();
    rt::registerClass<GroundRenderer>();
    rt::registerClass<BaseObject>();
    rt::registerClass<GenerateGround>();
    rt::registerClass<ItemParticle>();
    rt::registerClass<WorldGeometry>();
    rt::registerClass<WorldDetector>();
    rt::registerClass<AABBCallback>();
    rt::registerClass<ItemCallback>();
    // This callback keeps counted references to an area, an object and a shape after a query ends.
    // Whichever of them it reflects can be followed by the collector only with the class
    // registered, as with the cells above.
    rt::registerClass<RaytraceCallback>();
    rt::registerClass<ObjectContactCallback>();
    rt::registerClass<AreaItems>();
    rt::registerClass<Projectile>();
    rt::registerClass<Projectiles>();
    rt::registerClass<BeltResult>();
    rt::registerClass<PowerNetwork>();
    rt::registerClass<Area>();
}

}  // namespace world
