/*
 * Registers the folder's classes one after another with rt::registerClass, then runs the static
 * setup of two of them. The registrations come first, so both initStatics calls run with the whole
 * folder registered. The names a class shows to scripts are not listed here: RenderableOverlay,
 * for one, gives its own in its reflect function.
 */
#include "render/Register.h"

#include "render/AreaRenderer.h"
#include "render/Atmosphere.h"
#include "render/AtmosphereOptions.h"
#include "render/Bloom.h"
#include "render/ColorMatrixKeyframe.h"
#include "render/ColorModKeyframe.h"
#include "render/BreakBrick.h"
#include "render/Cylinder.h"
#include "render/DeferredRenderer.h"
#include "render/Frustum.h"
#include "render/IndirectRenderer.h"
#include "render/Light.h"
#include "render/LightManager.h"
#include "render/MainShader.h"
#include "render/MatrixMoveKeyframe.h"
#include "render/MatrixScaleKeyframe.h"
#include "render/ModelTintKeyframe.h"
#include "render/MyChunkRenderer.h"
#include "render/MyShadowRenderer.h"
#include "render/Overlay.h"
#include "render/PointLight.h"
#include "render/QuadOverlay.h"
#include "render/RenderableOverlay.h"
#include "render/Sphere.h"
#include "render/SpotLight.h"
#include "render/TModel.h"
#include "render/TParticles.h"
#include "render/TSelect.h"
#include "render/Transparent.h"
#include "runtime/ClassBuilder.h"

namespace render {

// Keeps no flag of its own: a second call goes through each registration and both initStatics
// calls again, so a call added here must bear repeating too.
void registerClasses() {
    rt::registerClass<AreaRenderer>();
    rt::registerClass<Atmosphere>();
    rt::registerClass<AtmosphereOptions>();
    rt::registerClass<Bloom>();
    rt::registerClass<BreakBrick>();
    rt::registerClass<Cylinder>();
    rt::registerClass<DeferredRenderer>();
    rt::registerClass<Frustum>();
    rt::registerClass<IndirectRenderer>();
    rt::registerClass<Light>();
    rt::registerClass<LightManager>();
    rt::registerClass<MainShader>();
    rt::registerClass<MyChunkRenderer>();
    rt::registerClass<MyShadowRenderer>();
    rt::registerClass<Overlay>();
    rt::registerClass<PointLight>();
    rt::registerClass<QuadOverlay>();
    // Its reflect function names Overlay as the parent class, which is registered further up.
    rt::registerClass<RenderableOverlay>();
    rt::registerClass<Sphere>();
    rt::registerClass<SpotLight>();
    rt::registerClass<Transparent>();
    rt::registerClass<TModel>();
    rt::registerClass<TParticles>();
    rt::registerClass<TSelect>();
    // Keyframe kinds of models, held tools and shared colours.
    rt::registerClass<ColorMatrixKeyframe>();
    rt::registerClass<ColorModKeyframe>();
    // No header above bears the name of this class or of the other Model and Tool move and scale
    // kinds; they come in through the headers that are included.
    rt::registerClass<ModelMoveKeyframe>();
    rt::registerClass<ModelScaleKeyframe>();
    rt::registerClass<ModelTintKeyframe>();
    rt::registerClass<ToolMoveKeyframe>();
    rt::registerClass<ToolScaleKeyframe>();
    LightManager::initStatics();
    Atmosphere::initStatics();
}

}  // namespace render
