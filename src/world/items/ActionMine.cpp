// Mining: choosing the ladder, ground parts or block a tool aims at, advancing the cell's
// break progress, and removing what broke.
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Lang.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Material.h"
#include "render/BreakBrick.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/state/GameState.h"
#include "world/ground/GroundWord.h"
#include "world/info/MaterialInfo.h"
#include "world/items/ToolCells.h"
#include "world/items/ToolSelection.h"

namespace world {

using quonda::voxels::world::Material;

namespace {

// Parts that lie on top of a block. They are stored in the ground word of the cell above it, at z
// + 1, whereas ladders are stored in the word of the block's own cell.
constexpr int32_t kPartsOnTop =
    GroundWord::CABLE | GroundWord::BELT | GroundWord::DIR_BITS | GroundWord::SPLITTER | GroundWord::DRAIN;
// Everything mineGround reports as mined, ladders included.
constexpr int32_t kMined = kPartsOnTop | GroundWord::LADDER;

// Ladders in the order of preference, with the face whose hit picks each first.
struct LadderSide {
    int32_t bit;
    int32_t face;
};
// With ladders L and U both present, a hit on face 2 picks U, while a hit on face 4 matches no
// entry and falls back to L, the first in the table.
constexpr LadderSide kLadderOrder[] = {
    {GroundWord::LADDER_L, 0}, {GroundWord::LADDER_R, 1}, {GroundWord::LADDER_U, 2}, {GroundWord::LADDER_D, 3}};

rt::Dynamic warningText(const char* id) {
    return quonda::common::Lang::getText(rt::String("warning"), rt::String(id));
}

// Adds progress to the cell's crack overlay (made by the area on first request); false when
// the area has none to make or the break completed.
bool advance(Area& area, int32_t x, int32_t y, int32_t z, double amount, int32_t flags) {
    // The overlay itself stores the progress between calls, so the amounts given on successive
    // frames add up there.
    auto* overlay = area.getBrickBreak(x, y, z).as<render::BreakBrick>();
    // Callers read false as finished and remove the part, so a cell without an overlay breaks at
    // once.
    if (!overlay || !overlay->setFrame(overlay->frame + amount)) return false;
    overlay->flags = flags;
    return true;
}

// Calls the area's optional "mineGround" script variable. Both callers store the new ground word
// first, so the script sees the cell with the parts already gone.
void runMineHook(Area& area, int32_t bits, int32_t x, int32_t y, int32_t z) {
    if (!area.vars || !area.vars->exists(rt::String("mineGround"))) return;
    rt::call(area.vars->get(rt::String("mineGround")),
             {rt::Dynamic(rt::Ref<Area>(&area)), rt::Dynamic(bits), rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)});
}

// Choosing a ladder: the one on the hit side, else the first present in order; 0 for none.
int32_t chooseLadder(int32_t word, int32_t face) {
    // The first pass looks only for a ladder on the hit face; the second takes any ladder in table
    // order.
    for (const LadderSide& side : kLadderOrder)
        if (side.face == face && (word & side.bit)) return side.bit;
    for (const LadderSide& side : kLadderOrder)
        if (word & side.bit) return side.bit;
    return 0;
}

// Narrows the cell's box to a slab of thickness t just outside the block. With x = 5 and t = 0.1,
// LADDER_L spans 4.9 to 5 and LADDER_R spans 6 to 6.1; the other two axes keep the values from
// unitCube.
void ladderSlab(quonda::common::Bounds3D_Float& b, int32_t bit, int32_t x, int32_t y, int32_t z, double t) {
    ToolCells::unitCube(b, x, y, z);
    switch (bit) {
    case GroundWord::LADDER_L: b.min_x = x - t, b.max_x = x; break;
    case GroundWord::LADDER_R: b.min_x = x + 1, b.max_x = x + 1 + t; break;
    case GroundWord::LADDER_U: b.min_y = y + 1, b.max_y = y + 1 + t; break;
    // Serves LADDER_D, the only other bit chooseLadder gives.
    default: b.min_y = y - t, b.max_y = y; break;
    }
}

void dig(MaterialInfo* info, const rt::Dynamic& screen, Area& area, const rt::Dynamic& object, int32_t x, int32_t y,
         int32_t z, bool drop) {
    if (info) info->onDig(screen, rt::Ref<Area>(&area), object, x, y, z, drop);
}

}  // namespace

// Decides what the tool would mine and shapes the selection box to fit it, removing nothing. The
// order is ladder, then parts on top, then the block. A ladder or parts return their bits negated,
// a block returns its mine power, and a refusal returns NO_MINE_POWER with a warning text set.
int32_t Action::mineSelection(Area* area, const rt::Dynamic& selection, int32_t power) {
    Area& a = *rt::checkNotNull(area);
    ToolSelection s(selection);
    int32_t x, y, z;
    s.cell(x, y, z);
    // wrapAdd lets z + 1 wrap at the largest int32_t, where plain signed addition would be
    // undefined.
    const int32_t g = a.getGround(x, y, rt::wrapAdd(z, 1)) & kPartsOnTop;
    // Parts in the upper cell count only while no blocking material fills it.
    const bool partsOnTop = g != 0 && !ToolCells::blocking(ToolCells::material(a, x, y, rt::wrapAdd(z, 1)));
    if (ToolCells::fullBlock(ToolCells::material(a, x, y, z))) {
        const int32_t face = getFace(area);
        // A hit on face 4 goes to the parts on top when there are some; without them it may still
        // choose a ladder.
        if (!(face == 4 && partsOnTop)) {
            const int32_t bit = chooseLadder(a.getGround(x, y, z), face);
            if (bit) {
                // mineHold reads these flags back to know which ladder was selected.
                s.setFlags(bit);
                ladderSlab(s.bounds(), bit, x, y, z, ToolCells::ladderThickness(a));
                return -bit;
            }
        }
    }
    if (partsOnTop) {
        ToolCells::groundSlab(a, s.bounds(), s.boundsTransform(), x, y, z, ToolCells::cableHeight(a));
        return -g;
    }
    ToolCells::unitCube(s.bounds(), x, y, z);
    // A block carrying a structure can't be mined, whatever the power. The box already covers the
    // cell, so the refused block is still outlined.
    if (!ToolCells::structureOn(a, x, y, z).isNull()) {
        s.setWarning(warningText("structure_top"));
        return ToolCells::NO_MINE_POWER;
    }
    const int32_t m = ToolCells::minePower(ToolCells::material(a, x, y, z));
    if (power < m) {
        // Power 3 against a material of 5 gives "too_hard"; against one of 1001 it gives
        // "unmineable".
        s.setWarning(warningText(m <= 1000 ? "too_hard" : "unmineable"));
        return ToolCells::NO_MINE_POWER;
    }
    return m;
}

// Advances the break of whatever is there now, rereading the cell on every call in the same order
// as mineSelection: ladder, parts on top, block. Only a broken block can give a result above 0;
// ladders, parts and unfinished work all give 0.
int32_t Action::mineHold(Area* area, const rt::Dynamic& object, const rt::Dynamic& selection, int32_t power,
                         double frames) {
    Area& a = *rt::checkNotNull(area);
    ToolSelection s(selection);
    // No time held makes no progress: the overlay would refuse it, which reads as a finished
    // break and would remove the part at once.
    if (!(frames > 0)) return 0;
    int32_t x, y, z;
    s.cell(x, y, z);
    const int32_t flags = s.flags();
    const int32_t w = a.getGround(x, y, z);
    if (flags != 0 && ToolCells::fullBlock(ToolCells::material(a, x, y, z)) && (w & GroundWord::LADDER)) {
        const int32_t bit = w & flags;
        // Ladders and parts advance by a fixed 5 per frame, whatever the tool's power; only blocks
        // depend on it.
        if (advance(a, x, y, z, 5 * frames, bit)) return 0;
        a.endBrickBreak(x, y, z);
        if (bit == 0) {
            mineGround(area, x, y, z, rt::String());
            return 0;
        }
        mineLadder(area, x, y, z, flags);
        // The box still has the slab shape given by mineSelection, so the particles start at the
        // ladder's middle: a slab from 4.9 to 5 gives x = 4.95. Their height comes from z, not
        // from the box.
        const quonda::common::Bounds3D_Float& b = s.bounds();
        a.addParticles(rt::String("break"), (b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2, z + 0.25);
        return 0;
    }
    if (!ToolCells::blocking(ToolCells::material(a, x, y, rt::wrapAdd(z, 1))) &&
        (a.getGround(x, y, rt::wrapAdd(z, 1)) & kPartsOnTop)) {
        // The progress belongs to the upper cell, where the parts are stored, so the overlay, its
        // end and the removal must all use z + 1.
        if (advance(a, x, y, rt::wrapAdd(z, 1), 5 * frames, 0)) return 0;
        a.endBrickBreak(x, y, rt::wrapAdd(z, 1));
        mineGround(area, x, y, rt::wrapAdd(z, 1), rt::String());
        return 0;
    }
    if (!ToolCells::structureOn(a, x, y, z).isNull()) return 0;
    const int32_t r = mineTile(area, object, x, y, z, power, frames, true);
    // Turns mineTile's negative codes into 0. A broken material with mine power 0 also gives 0, so
    // callers can't tell it from no break.
    return r > 0 ? r : 0;
}

// Breaks one block over several calls. When it breaks, the ground words are cleared first, then
// the miner is told, then the cell is set, and last the material's dig handling runs.
int32_t Action::mineTile(Area* area, const rt::Dynamic& object, int32_t x, int32_t y, int32_t z, int32_t power,
                         double frames, bool drop) {
    Area& a = *rt::checkNotNull(area);
    // The reference keeps the material usable after the cell has been set, since its info and data
    // are read below.
    rt::Ref<Material> m(ToolCells::material(a, x, y, z));
    if (!ToolCells::blocking(m.get())) return MINE_NOTHING;
    const int32_t p = ToolCells::minePower(m.get());
    // Tested before the held time, so a tool that is too weak is reported even with no frames
    // held.
    if (power < p) return MINE_TOO_HARD;
    // Without time held there is no progress, and no progress is no break.
    if (!(frames > 0)) return MINE_IN_PROGRESS;
    // Each point of spare power adds one unit per frame: power 5 against 3 gives 3 per frame,
    // equal power gives 1. Subtracting as doubles avoids integer overflow.
    const double k = double(power) - double(p) + 1;
    if (advance(a, x, y, z, k * frames, 0)) return MINE_IN_PROGRESS;

    a.endBrickBreak(x, y, z);
    a.replaceGround(x, y, z, 0);
    // The word above is cleared only if no block stands there, because a block's own cell word
    // holds its ladders.
    if (!ToolCells::blocking(ToolCells::material(a, x, y, rt::wrapAdd(z, 1))))
        a.replaceGround(x, y, rt::wrapAdd(z, 1), 0);
    // An object that is no event dispatcher gets no event. The event goes out before a.set, so
    // listeners still find the block's material in the cell.
    if (auto* miner = object.as<quonda::event::EventDispatcher>()) {
        auto e = rt::make<quonda::event::ObjectEvent>(rt::String("mine"), rt::Dynamic(m));
        miner->dispatchEvent(e.get());
    }
    a.set(x, y, z, rt::String(), rt::String());
    auto* info = m->info.as<MaterialInfo>();
    const rt::Dynamic screen = GameState::getScreenForPlayer(object);
    dig(info, screen, a, object, x, y, z, drop);
    // The material's data may name a second material, whose dig handling then runs for the same
    // cell with the same drop setting.
    if (!m->data.isNull()) {
        const rt::String further = rt::toText(m->data);
        if (further.size() > 0) dig(MaterialInfo::get(further).get(), screen, a, object, x, y, z, drop);
    }
    return p;
}

void Action::mineLadder(Area* area, int32_t x, int32_t y, int32_t z, int32_t bits) {
    Area& a = *rt::checkNotNull(area);
    const int32_t w = a.getGround(x, y, z);
    // Without any of the wanted ladders there is no change and no hook call.
    if ((w & bits) == 0) return;
    // Clears only the given bits: with L and U present, mining L leaves U in place.
    a.setGround(x, y, z, w & ~bits);
    runMineHook(a, bits, x, y, z);
}

void Action::mineGround(Area* area, int32_t x, int32_t y, int32_t z, const rt::String& particles) {
    Area& a = *rt::checkNotNull(area);
    const int32_t w = a.getGround(x, y, z);
    const int32_t mined = w & kMined;
    if (!mined) return;
    // Keeps just the IGNORE bits, so any bit outside that mask is dropped, even one not reported
    // in mined.
    a.setGround(x, y, z, w & IGNORE);
    runMineHook(a, mined, x, y, z);
    // Only a null name selects the "break" effect. The effect sits at the middle of the cell: x =
    // 5 gives 5.5.
    a.addParticles(particles.isNull() ? rt::String("break") : particles, x + 0.5, y + 0.5, z - 0.25);
}

}  // namespace world
