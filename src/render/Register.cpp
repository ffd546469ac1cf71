#include "render/Register.h"

#include "render/AreaRenderer.h"
#include "render/AtmosphereOptions.h"
#include "render/Bloom.h"
#include "render/BreakBrick.h"
#include "render/DeferredRenderer.h"
#include "render/IndirectRenderer.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/MyShadowRenderer.h"
#include "render/TModel.h"
#include "render/TParticles.h"
#include "render/TSelect.h"
#include "render/Transparent.h"
#include "runtime/ClassBuilder.h"

namespace render {

void registerClasses() {
    rt::registerClass<AreaRenderer>();
    rt::registerClass<AtmosphereOptions>();
    rt::registerClass<Bloom>();
    rt::registerClass<BreakBrick>();
    rt::registerClass<DeferredRenderer>();
    rt::registerClass<IndirectRenderer>();
    rt::registerClass<MainShader>();
    rt::registerClass<MyChunkRenderer>();
    rt::registerClass<MyShadowRenderer>();
    rt::registerClass<Transparent>();
    rt::registerClass<TModel>();
    rt::registerClass<TParticles>();
    rt::registerClass<TSelect>();
}

}  // namespace render
