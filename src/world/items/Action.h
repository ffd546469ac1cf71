#pragma once

#include <cstdint>

#include "platform/Xml.h"
#include "world/info/BaseInfo.h"
#include "world/info/ParsedScripts.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::renderer {
class Point;
}
namespace physics {
class Shape;
}

namespace world {

class Area;
class BaseObject;
class BaseObjectInfo;
class Item;
class ItemInfo;

// The definition of a tool action (kind "action"): the scripts a held item runs on each
// input, and the built-in tool operations those scripts call by name: aiming (the ray from
// the player's view and the face it hit), selecting cells and ground pieces, fitting a
// structure, and mining ladders, ground parts and blocks. The operations work on the
// player's selection record by name (its point, box and matrix are changed in place).
class Action : public BaseInfo {
    RT_CLASS(Action)
public:
    static constexpr int32_t ACTION = 1;
    static constexpr int32_t ALTERNATE = 2;
    // Ground-word bits mining leaves: power, switch, power structure and the water level.
    static constexpr int32_t IGNORE = 0xE0A1;

    rt::Dynamic init_;
    rt::Dynamic onActivate_;
    rt::Dynamic onDeactivate_;
    rt::Dynamic clearSelection_;
    rt::Dynamic getSelection_;
    rt::Dynamic onHold_;
    rt::Dynamic onAltHold_;
    rt::Dynamic onFrame_;
    rt::Dynamic infoChanged_;
    int32_t accessStructures = 3;
    double priority = 0;

    Action(rt::String id, const rt::Ref<quonda::eventscript::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;

    // ---- script hooks (Action.cpp) ------------------------------------------------------------
    rt::Dynamic runEvent(const rt::Dynamic& script, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals,
                         const rt::String& name, const rt::Dynamic& value);
    void initItem(const rt::Dynamic& info, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals);
    void onActivate(const rt::Dynamic& item, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals);
    void onDeactivate(const rt::Dynamic& item, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals);
    bool clearSelection(const rt::Dynamic& item, const rt::Dynamic& selection, const rt::Ref<rt::StringMap>& vars,
                        const rt::Dynamic& locals);
    bool getSelection(const rt::Dynamic& item, const rt::Dynamic& selection, const rt::Ref<rt::StringMap>& vars,
                      const rt::Dynamic& locals);
    void onHold(const rt::Dynamic& item, const rt::Dynamic& selection, double frames,
                const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals);
    void onAltHold(const rt::Dynamic& item, const rt::Dynamic& selection, double frames,
                   const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals);
    void onFrame(const rt::Dynamic& item, const rt::Dynamic& object, double frames, const rt::Ref<rt::StringMap>& vars,
                 const rt::Dynamic& locals);
    void infoChanged(const rt::Dynamic& item, const rt::Dynamic& object, const rt::Ref<rt::StringMap>& vars,
                     const rt::Dynamic& locals);

    // ---- event hooks (Action.cpp) ---------------------------------------------------------------
    void onPress(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                 const rt::Dynamic& object, const rt::Ref<rt::StringMap>& vars);
    void onRelease(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                   const rt::Dynamic& object, bool select, const rt::Ref<rt::StringMap>& vars);
    void onAltPress(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                    const rt::Dynamic& object, const rt::Ref<rt::StringMap>& vars);
    void onAltRelease(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                      const rt::Dynamic& object, bool select, const rt::Ref<rt::StringMap>& vars);
    void onRotate(const rt::Dynamic& handler, const rt::Dynamic& item, const rt::Dynamic& selection,
                  const rt::Dynamic& object, bool right, const rt::Ref<rt::StringMap>& vars);
    void onCollect(const rt::Dynamic& handler, Item* item, const rt::Dynamic& object);

    // ---- lookup and readers shared with the object definitions (Action.cpp) -----------------------
    static rt::Ref<Action> get(const rt::String& id);
    // "none" 0, "action" 1, "alternate" 2, anything else (also null) 3.
    static int32_t parseAccess(const rt::String& text);
    // The first child called name, parsed as a script tree; null without one, or when the
    // text does not parse (the error goes to the console).
    static rt::Dynamic parse(const rt::Ref<quonda::eventscript::IXml>& xml, const rt::String& name);
    // The element's own text parsed as a script tree; null without a script.
    static rt::Dynamic parseNode(const rt::Ref<platform::Xml>& element);

    // ---- aiming and selecting (ActionSelect.cpp) ---------------------------------------------
    static double raytrace(const rt::Dynamic& screen, Area* area, double reach, quonda::renderer::Point* tile,
                           quonda::renderer::Point* point, const rt::Dynamic& filter, int32_t flags,
                           const rt::Dynamic& source, bool incWater);
    static int32_t getFace(Area* area);
    static bool emptyGroundSelection(Area* area, const rt::Dynamic& selection, int32_t mask);
    static bool adjacentSelection(Area* area, const rt::Dynamic& selection, bool checkObjects = true,
                                  bool allowRamps = false);
    static rt::Ref<BaseObject> getStructureOnTile(Area* area, int32_t x, int32_t y, int32_t z);
    static bool filterStructureOn(double top, BaseObject* object);
    static bool filterStructure(BaseObject* object);
    static bool filterStructureShape(physics::Shape* shape);

    // ---- placing (ActionPlace.cpp) ---------------------------------------------------------------
    static bool placeSelection(const rt::Dynamic& screen, BaseObject* object, Area* area, const rt::Dynamic& selection,
                               BaseObjectInfo* info, double angle, double reach, bool water = false);
    static bool blockFilter(BaseObject* holder, BaseObjectInfo* info, BaseObject* object);

    // ---- mining (ActionMine.cpp) ------------------------------------------------------------------
    static int32_t mineSelection(Area* area, const rt::Dynamic& selection, int32_t power);
    static int32_t mineHold(Area* area, const rt::Dynamic& object, const rt::Dynamic& selection, int32_t power,
                            double frames);
    // What mineTile gives for a cell that does not break; a break gives the mined material's
    // mine power (0 or more). Scripts see the plain numbers.
    static constexpr int32_t MINE_IN_PROGRESS = -1;  // not broken yet, or no time held
    static constexpr int32_t MINE_TOO_HARD = -2;     // the power is below the material's
    static constexpr int32_t MINE_NOTHING = -3;      // no blocking material in the cell
    static int32_t mineTile(Area* area, const rt::Dynamic& object, int32_t x, int32_t y, int32_t z, int32_t power,
                            double frames, bool drop = true);
    static void mineLadder(Area* area, int32_t x, int32_t y, int32_t z, int32_t bits);
    static void mineGround(Area* area, int32_t x, int32_t y, int32_t z, const rt::String& particles = rt::String());

    // The number the screen's player carries as "extend_raytrace" (0 without one).
    static double extendReach(const rt::Dynamic& screen);
    // A member read by name, null when o has none: class instances answer from their
    // reflected members, other objects by their own test.
    // By name: for the objects a script or data makes, with any members.
    static rt::Dynamic memberOrNull(const rt::Dynamic& o, const char* name);
    // A coordinate's cell: floor(v + 0.5).
    static int32_t cell(double v);

private:
    // The hooks' script forms, read into native trees once: the selection hook runs on
    // every frame of every player.
    ParsedScripts parsed_;
    void runHook(const rt::Dynamic& script, const rt::Ref<rt::StringMap>& vars, const rt::Dynamic& locals,
                 const char* name, const rt::Dynamic& value);
    void runXmlEvent(const rt::Dynamic& handler, const char* name, const rt::Dynamic& item,
                     const rt::Ref<rt::StringMap>& vars);
};

}  // namespace world
