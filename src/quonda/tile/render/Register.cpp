#include "quonda/tile/render/Register.h"

#include "quonda/tile/Register.h"
#include "quonda/tile/render/MutableTile.h"
#include "quonda/tile/render/TileAnimationRenderer.h"
#include "runtime/ClassBuilder.h"

namespace quonda::tile::render {

void registerClasses() {
    quonda::tile::registerClasses();
    rt::registerClass<TileAnimationRenderer>();
    rt::registerClass<MutableTile>();
}

}  // namespace quonda::tile::render
