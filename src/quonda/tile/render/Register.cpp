#include "quonda/tile/render/Register.h"

#include "quonda/tile/Register.h"
#include "quonda/tile/render/MutableTile.h"
#include "quonda/tile/render/PlayAnimation.h"
#include "quonda/tile/render/StaticPlayAnimation.h"
#include "quonda/tile/render/TileAnimationRenderer.h"
#include "runtime/ClassBuilder.h"

namespace quonda::tile::render {

void registerClasses() {
    quonda::tile::registerClasses();
    rt::registerClass<TileAnimationRenderer>();
    rt::registerClass<MutableTile>();
    rt::registerClass<PlayAnimation>();
    rt::registerClass<StaticPlayAnimation>();
    rt::registerClass<PlayAnimationComplete>();
}

}  // namespace quonda::tile::render
