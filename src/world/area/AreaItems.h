#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "world/lights/Billboards.h"
#include "world/objects/BodyContacts.h"

namespace physics {
class RigidBody;
}
namespace quonda::common {
class Node3D;
}
namespace quonda::renderer {
class Point;
}

namespace world {

class Area;
class BaseObject;
class BeltResult;
class ItemParticle;

// The loose items of an area: their list in update order, their bodies in the area's
// physics world and their billboards. Each update it moves every item (keeping the drawn
// position with the body, merging like stacks, carrying items along powered belts and
// routing them at splitters, fading collected ones) and keeps those still in the world.
class AreaItems : public rt::RefObj {
    RT_CLASS(AreaItems)
public:
    static constexpr double BELT_SPEED = 0.125;
    static constexpr int32_t SCALE = 55;  // speed factor of dropped items

    rt::Ref<Area> area;
    rt::Ref<rt::ArrayObj> items;
    rt::Ref<rt::ArrayObj> results_;  // splitter routing's belt search, empty between uses

    explicit AreaItems(rt::Ref<Area> area = nullptr);
    ~AreaItems() override;

    void add(const rt::Ref<ItemParticle>& particle);
    void remove(const rt::Ref<ItemParticle>& particle);
    // Takes every item out: body, billboard and list entry.
    void clear();
    // Takes every colliding item's body out of the world and lets go of the area and list.
    void destroy();
    rt::Dynamic iterator();
    // Drops a copy of the stack as a loose item at (x, y, z), thrown along direction at
    // sqrt(strength) x SCALE; null for a stack without definition or count. The second
    // argument is not used.
    rt::Dynamic dropItem(const rt::Dynamic& item, const rt::Dynamic& area, const rt::Dynamic& from, double x, double y,
                         double z, const rt::Dynamic& direction, double strength);
    // Sends the item into the point while it fades.
    static void mergeParticle(const rt::Ref<Area>& area, const rt::Ref<ItemParticle>& p, double x, double y, double z);
    // Draws the item level into the object's body.
    static void collect(const rt::Ref<Area>& area, const rt::Ref<BaseObject>& object, const rt::Ref<ItemParticle>& p);

    // Keeps the items handleItem keeps, in order; an empty list stays the same list.
    void step(double dt);
    // One update of one loose item; false when it leaves the list.
    bool handleItem(double dt, const rt::Ref<ItemParticle>& particle);
    // The turn from dir to the first step of a route found from a splitter: 1 a quarter turn
    // counter-clockwise, 2 back, 3 clockwise, 4 straight on; 100 for the splitter itself.
    int32_t getDir(BeltResult* r, int32_t dir);
    bool isBetter(BeltResult* a, BeltResult* b, int32_t dir);
    static bool acceptObject(const rt::Dynamic& object);
    // Whether a touching contact of the body faces the displacement within about 25.8 degrees.
    static bool isStuck(physics::RigidBody* body, quonda::renderer::Point* v);
    // Forgets the item's splitter, turning it half round when the item has no route.
    void leaveSplitter(const rt::Ref<ItemParticle>& p);

private:
    class MergeIndex;
    class CellReader;
    // Where an item's update found what it reads: the item, its colour's and last place's
    // numbers, its body, the kit's body, its shape, and of its first two contacts the
    // manifold numbers and the list links.
    struct ItemLines {
        const void* item = nullptr;
        const void* color = nullptr;
        const void* last = nullptr;
        const void* body = nullptr;
        const void* kit = nullptr;
        const void* shape = nullptr;
        const void* contactNumbers[2] = {nullptr, nullptr};
        const void* contactLinks[2] = {nullptr, nullptr};
    };
    static ItemLines linesOf(const ItemParticle& p);
    // Asks for the lines the update of the item at that place will read.
    static void prefetch(const ItemLines& lines);
    // The first item of the list that takes p's whole stack, or null.
    // self: p's own entry in the running step's list, which is skipped (-1 for none).
    ItemParticle* findMerge(ItemParticle& p, int32_t self);
    // Whether offering p's stack to q can run no script: nobody listens to the stacks, and
    // p's storage holds no value that would tell its listeners.
    static bool offersQuietly(ItemParticle& p, ItemParticle& q);
    // Whether p's collection can run no script: it leaves no splitter and ends no contact
    // whose callback is not the objects' own.
    static bool collectsQuietly(ItemParticle& p);
    // findMerge while the index's places are the items' own.
    ItemParticle* findMergeFiled(ItemParticle& p, int32_t self);
    ItemParticle* offerMerge(ItemParticle& p, const int32_t* from, const int32_t* to);
    // handleItem of an item someone else holds.
    bool update(double dt, ItemParticle& p);
    // A step asked for while a step runs (by a script): the rule itself, without the running
    // step's index and books.
    void nestedStep(double dt);
    // Called before anything that may run a script while a step runs: from then on the step
    // holds its items itself, since a script may change the list.
    void beforeScripts();
    void beltStep(double dt, ItemParticle& p, bool fromStep);
    void routeAtSplitter(ItemParticle& p, int32_t tx, int32_t ty, int32_t tz, int32_t w);
    void turnSplitter(int32_t x, int32_t y, int32_t z);
    void billboards(const char* op, ItemParticle& p, double x, double y, double z);
    // Billboards.move of the item from (ox, oy, oz); true when a script may have run.
    bool moveBillboard(ItemParticle& p, double ox, double oy, double oz, bool fromStep);

    // The area's gravity for the running step: read once, and again after anything that may
    // have run a script.
    double stepGravity();
    // BodyContacts::restsOn, keeping the body's touching normals for touchFaces.
    bool restsOn(const physics::RigidBody& body, double gravity);
    // BodyContacts::faces with the stuck cosine, over the normals restsOn kept for the body
    // while no script has run since.
    bool touchFaces(const physics::RigidBody& body, double vx, double vy, double vz);
    // The unit cell of a position, kept for the last position asked: an item's update asks
    // for its own cell in the merge scan, the belt step and the index.
    struct CellCache {
        double x = 0.5, y = 0.5, z = 0.5;
        int32_t cx = 0, cy = 0, cz = 0;
    };
    const CellCache& cellOf(double x, double y, double z) {
        // Compared as numbers: a NaN is never the kept place, so its cell is worked out anew.
        return x == cell_.x && y == cell_.y && z == cell_.z ? cell_ : newCell(x, y, z);
    }
    [[gnu::noinline]] const CellCache& newCell(double x, double y, double z);
    void scriptsMayHaveRun() {
        gravityKnown_ = positionsKnown_ = cellsKnown_ = false;
        normalsOf_ = nullptr;
        billboardMemo_.forget();
    }

    // The objects of each item of the list as its last update found them, in list order, so
    // that a step asks for an item's lines well ahead by walking this array rather than the
    // items themselves. It only guides prefetches: an entry that is out of date (the list or
    // an item changed since) asks for lines nobody reads, which is harmless.
    std::vector<ItemLines> lines_;
    std::vector<ItemLines> nextLines_;
    // The items of the running step by cell, for the merge scan; used only while indexed_
    // (a step runs and no item has left the list), kept between steps for its capacity.
    std::unique_ptr<MergeIndex> index_;
    bool indexed_ = false;
    bool stepItem_ = false;   // the next handleItem call is the step's own
    int32_t stepIndex_ = -1;  // the list position of the item the step updates
    // The list a running step walks (null between steps), and its items as the step found
    // them once something may have changed the list (passHeld_).
    rt::ArrayObj* stepList_ = nullptr;
    std::vector<rt::Dynamic> pass_;
    bool passHeld_ = false;
    bool offerQuiet_ = false;  // the last offer of a stack ran no script (offersQuietly)
    bool gravityKnown_ = false;
    // No script has run since the step began: the merge index's positions are the items'.
    bool positionsKnown_ = false;
    // The cells read by the step's belt updates, kept while cellsKnown_ (no script has run).
    std::unique_ptr<CellReader> cells_;
    CellCache cell_;
    bool cellsKnown_ = false;
    // The step's last billboard move within a chunk, kept while no script has run.
    Billboards::MoveMemo billboardMemo_;
    // The touching normals of the body normalsOf_ (null: none kept), taken by restsOn.
    BodyContacts::Normals normals_;
    const physics::RigidBody* normalsOf_ = nullptr;
    double gravity_ = 0;
};

}  // namespace world
