/*
 * Registers the world's reflected classes with the runtime in one call, along with the script cell
 * and the light particle system they work with. For each class the runtime gets the names,
 * parents, constructors, fields and methods that its reflect function lists. Scripts, creation by
 * name and the collector all work from that information, so this has to run before they meet these
 * types.
 */
#include "world/Register.h"

#include "quonda/voxels/world/Chunk.h"  // GroundRenderer is made by name with a null chunk
#include "render/LightParticleSystem.h"
#include "runtime/ClassBuilder.h"
#include "script/Cell.h"
#include "world/AABBCallback.h"
#include "world/Action.h"
#include "world/Area.h"
#include "world/AreaInfo.h"
#include "world/AreaItems.h"
#include "world/BaseInfo.h"
#include "world/BaseObject.h"
#include "world/BaseObjectInfo.h"
#include "world/BeltResult.h"
#include "world/Billboard.h"
#include "world/BillboardChunk.h"
#include "world/BillboardInfo.h"
#include "world/Billboards.h"
#include "world/Campaign.h"
#include "world/Character.h"
#include "world/CharacterInfo.h"
#include "world/CompleteQuest.h"
#include "world/GameState.h"
#include "world/Generate.h"
#include "world/GenerateGround.h"
#include "world/GroundEvent.h"
#include "world/GroundInfo.h"
#include "world/GroundRenderer.h"
#include "world/Icon.h"
#include "world/Inventory.h"
#include "world/Item.h"
#include "world/ItemCallback.h"
#include "world/ItemEvent.h"
#include "world/ItemInfo.h"
#include "world/ItemParticle.h"
#include "world/LightInfo.h"
#include "world/Mask.h"
#include "world/MaskInfo.h"
#include "world/Mat4LookTo.h"
#include "world/MaterialInfo.h"
#include "world/ModelInfo.h"
#include "world/Object.h"
#include "world/ObjectContactCallback.h"
#include "world/ObjectInfo.h"
#include "world/ObjectKeyframes.h"
#include "world/Player.h"
#include "world/PowerGroup.h"
#include "world/PowerNetwork.h"
#include "world/Projectile.h"
#include "world/Projectiles.h"
#include "world/Quest.h"
#include "world/QuestInfo.h"
#include "world/RaytraceCallback.h"
#include "world/ScriptScope.h"
#include "world/StaticPos.h"
#include "world/Timer.h"
#include "world/VCoord.h"
#include "world/WorldDetector.h"
#include "world/WorldGeometry.h"
#include "world/WorldSound.h"
#include "world/WorldSoundBase.h"
#include "world/WorldSoundChannel.h"
#include "world/WorldSoundLoop.h"

namespace world {

// A new reflected class of this namespace needs its header above and a line here.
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
    // QuestInfo names BaseInfo as its parent and declares noCtor, so it is known to the runtime
    // without offering a constructor.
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
    rt::registerClass<MoveKeyframe>();
    // Its reflected constructor defaults the three angles to 0, so a bare keyframe can be made
    // first and filled by load afterwards.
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
    rt::registerClass<Generate>();
    rt::registerClass<VCoord>();
    // Depends on the Chunk header included at the top, although nothing in this function names
    // that class.
    rt::registerClass<GroundRenderer>();
    rt::registerClass<BaseObject>();
    rt::registerClass<GenerateGround>();
    rt::registerClass<ItemParticle>();
    rt::registerClass<WorldGeometry>();
    rt::registerClass<WorldDetector>();
    // Known to scripts as world._Area.AABBCallback, not by its C++ name. Its two filters are
    // reflected fields, so what they hold during a query is visible to the collector.
    rt::registerClass<AABBCallback>();
    rt::registerClass<ItemCallback>();
    rt::registerClass<RaytraceCallback>();
    rt::registerClass<ObjectContactCallback>();
    rt::registerClass<AreaItems>();
    rt::registerClass<Projectile>();
    // An area and its Projectiles refer to each other through reflected fields. The collector can
    // follow that loop only when both classes are registered.
    rt::registerClass<Projectiles>();
    rt::registerClass<BeltResult>();
    rt::registerClass<PowerNetwork>();
    // Registering Area also runs Area::initStatics through its onRegister hook, which makes the
    // scratch objects that Area's static helpers share.
    rt::registerClass<Area>();
}

}  // namespace world
