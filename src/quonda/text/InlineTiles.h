#pragma once

#include "runtime/Dynamic.h"
#include "runtime/HookSlot.h"
#include "runtime/String.h"

namespace quonda::text {

// What a "[tile=...]" glyph needs of the tiles (the tile room, above text): a tile by id, its
// size and drawable, and a player of one of its animations. The tiles fill it at their
// registration (the players with the tile renderers); until then no tile is found and the
// glyph takes no room, and without players an animated tile shows still.
class InlineTiles {
public:
    InlineTiles() = delete;

    struct Hooks {
        // Tile.get(id): the tile, or null.
        rt::Dynamic (*find)(const rt::String& id) = nullptr;
        // The size of a tile find gave, and its drawable at column and row 0.
        double (*width)(const rt::Dynamic& tile) = nullptr;
        double (*height)(const rt::Dynamic& tile) = nullptr;
        rt::Dynamic (*display)(const rt::Dynamic& tile) = nullptr;
    };
    // A StaticPlayAnimation of the tile's animation, centred horizontally at centerX.
    using Player = rt::Dynamic (*)(const rt::Dynamic& tile, const rt::String& anim, double fps, double centerX);

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }
    static void installPlayer(Player player);

    // Null (or 0) for anything without tiles.
    static rt::Dynamic find(const rt::String& id);
    static double width(const rt::Dynamic& tile);
    static double height(const rt::Dynamic& tile);
    static rt::Dynamic display(const rt::Dynamic& tile);
    // Whether players can be made; player answers null while they cannot.
    static bool playsAnimations();
    static rt::Dynamic player(const rt::Dynamic& tile, const rt::String& anim, double fps, double centerX);

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
    static Player& playerHook();
};

}  // namespace quonda::text
