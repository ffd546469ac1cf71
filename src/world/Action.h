#pragma once

#include <cstdint>

#include "platform/Xml.h"
#include "world/BaseInfo.h"

namespace world {

class Area;

// The definition of a tool action (kind "action"), and the readers of access modes and
// script children that other definitions share.
class Action : public BaseInfo {
    RT_CLASS(Action)
public:
    Action(rt::String id, const rt::Ref<quonda::IXml>& xml);

    // "none" 0, "action" 1, "alternate" 2, anything else (also null) 3.
    static int32_t parseAccess(const rt::String& text);
    // The first child called name, parsed as a script tree; null without one.
    static rt::Dynamic parse(const rt::Ref<platform::Xml>& element, const rt::String& name);
    // The element's own text parsed as a script tree; null without a script.
    static rt::Dynamic parseNode(const rt::Ref<platform::Xml>& element);
    // Takes the cable, belt, splitter, drain and ladder bits off a cell, keeping its water,
    // power, switch and power structure, and hands what was taken to the area's "mineGround"
    // script function. The break particles come with the particle kinds.
    static void mineGround(Area* area, int32_t x, int32_t y, int32_t z, const rt::String& particles);
};

}  // namespace world
