/*
 * Makes the tile render classes known to the runtime and gives tiled text a way to create
 * animation players without depending on this folder itself.
 */
#include "quonda/tile/render/Register.h"

#include "quonda/text/InlineTiles.h"
#include "quonda/tile/Register.h"
#include "quonda/tile/render/MutableTile.h"
#include "quonda/tile/render/PlayAnimation.h"
#include "quonda/tile/render/StaticPlayAnimation.h"
#include "quonda/tile/render/TileAnimationRenderer.h"
#include "runtime/ClassBuilder.h"

namespace quonda::tile::render {

void registerClasses() {
    // The classes of the tile folder are registered ahead of the ones here that work on them.
    quonda::tile::registerClasses();
    rt::registerClass<TileAnimationRenderer>();
    rt::registerClass<MutableTile>();
    rt::registerClass<PlayAnimation>();
    rt::registerClass<StaticPlayAnimation>();
    rt::registerClass<PlayAnimationComplete>();
    // Tiled text plays a tile's animation through this seam.
    text::InlineTiles::installPlayer(+[](const rt::Dynamic& tile, const rt::String& anim, double fps, double centerX) {
        // Inline tiles get no completion callback, and their vertical centre is 0, so the tile's
        // top edge sits at the player's origin; only the horizontal centre is the text's choice.
        return rt::Dynamic(rt::make<StaticPlayAnimation>(tile.asRef<Tile>(), anim, fps, rt::Dynamic(), centerX, 0.0));
    });
}

}  // namespace quonda::tile::render
