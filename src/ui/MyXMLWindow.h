#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace ui {

// The game's XML windows and the game's element factory: the display elements of the game
// ("item", "progressBar" with an icon tile, "resource") on top of the engine's elements.
class MyXMLWindow : public rt::RefObj {
    RT_CLASS(MyXMLWindow)
public:
    // The display object an XML element (an XmlPath, or a bare element) describes, or null.
    // Names the game does not know go to the engine's factory, with this one building
    // their nested children.
    static rt::Dynamic getElement(const rt::Dynamic& xml, const rt::Dynamic& vars, const rt::Dynamic& locals);
    // The item display of an "item" element, or null when its "item" is no item stack.
    static rt::Dynamic getItem(const rt::Dynamic& xml, const rt::Dynamic& vars, const rt::Dynamic& locals);
};

}  // namespace ui
