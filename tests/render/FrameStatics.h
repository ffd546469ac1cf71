/*
 * Empties the static shader, texture and mesh slots of the render classes in a single call. Meshes
 * are disposed as well, while shaders and images just lose their reference here. The slots are
 * named one by one, so a static added to one of these classes stays set until it is named here
 * too.
 */
#pragma once

// The frame's programs, targets and shared meshes belong to the device they were made on:
// a test or benchmark that starts the system again lets them go first.

#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "quonda/voxels/world/Materials.h"
#include "render/AreaRenderer.h"
#include "render/Atmosphere.h"
#include "render/Bloom.h"
#include "render/Frustum.h"
#include "render/IndirectRenderer.h"
#include "render/LightManager.h"
#include "render/MyShadowRenderer.h"
#include "render/RenderFixture.h"
#include "render/SkyStandIn.h"
#include "render/Sphere.h"

namespace render::testing {

// May be called before anything was drawn and more than once: the meshes are checked for null
// first, and the rest are plain assignments. The screen quad is disposed but its object stays in
// the slot, so a later call disposes it again.
inline void forgetFrameStatics() {
    if (quonda::renderer::QuadRenderable::SCREEN_QUAD) quonda::renderer::QuadRenderable::SCREEN_QUAD->dispose();
    // A braced list in a range loop needs entries of one pointer type, which is why the slots of
    // type Dynamic are emptied in a loop of their own below.
    for (auto* s :
         {&AreaRenderer::ambient, &AreaRenderer::ambientAir, &AreaRenderer::ambientWater, &AreaRenderer::copy,
          &AreaRenderer::fxaa1, &AreaRenderer::fxaaBloom, &AreaRenderer::copyBloom, &AreaRenderer::fxaa2,
          &AreaRenderer::ambientSunWater, &AreaRenderer::ambientOpenSunAir, &AreaRenderer::ambientOpenSunWater,
          &AreaRenderer::waterMark, &AreaRenderer::select, &AreaRenderer::selectStencil, &AreaRenderer::overlay})
        *s = nullptr;
    // The reference matters here and in the next two loops: with a plain auto the loop would null
    // copies and leave the arrays filled.
    for (auto& s : AreaRenderer::ambientSunSplit) s = nullptr;
    for (auto& s : AreaRenderer::ambientMarks) s = nullptr;
    for (auto& s : AreaRenderer::linesOverGeometry) s = nullptr;
    for (auto* s : {&AreaRenderer::copyDepth, &AreaRenderer::blockMask, &AreaRenderer::uncopyDepth}) *s = rt::Dynamic();
    AreaRenderer::shadow_map = rt::Dynamic();
    AreaRenderer::clearIconTextures();
    AreaRenderer::halfSize = rt::Dynamic();
    Bloom::back = Bloom::front = nullptr;
    Bloom::horizontal = Bloom::vertical = nullptr;
    forgetPassShaders();
    SkyStandIn::shader = nullptr;
    IndirectRenderer::light = IndirectRenderer::blur = IndirectRenderer::skylight = nullptr;
    IndirectRenderer::finish_light = nullptr;
    MyShadowRenderer::objectShader = MyShadowRenderer::animatedObjectShader = nullptr;
    for (auto* s :
         {&LightManager::directionalLight, &LightManager::directionalLightNoShadow,
          &LightManager::directionalLightNoShadowMarked, &LightManager::directionalLightDry,
          &LightManager::directionalLightAir, &LightManager::directionalLightWet, &LightManager::pointLights,
          &LightManager::pointLightsMarked, &Atmosphere::atmosphereShader,
          &Atmosphere::skyboxShader, &Atmosphere::sunShader, &Atmosphere::moonShader})
        *s = nullptr;
    // The lights' volumes and grid quads too: a mesh of an earlier device draws nothing.
    if (LightManager::sphere) LightManager::sphere->dispose();
    if (LightManager::frustum) LightManager::frustum->dispose();
    if (LightManager::light_points) LightManager::light_points->dispose();
    // Set to null after dispose; the other way round, the null checks above would skip the meshes
    // and leave them undisposed.
    LightManager::sphere = nullptr;
    LightManager::frustum = nullptr;
    LightManager::light_points = nullptr;
    LightManager::spotLights = LightManager::pointLightDust = nullptr;
    // The sky box follows the same order, dispose first and then the reference.
    if (Atmosphere::skybox) Atmosphere::skybox->dispose();
    Atmosphere::skybox = nullptr;
    Atmosphere::scatterMap = nullptr;
    quonda::voxels::renderer::testing::forgetStatics();
    // The materials hold device images too, among them the colour array that Materials::color()
    // returns.
    quonda::voxels::world::Materials::reset();
}

}  // namespace render::testing
