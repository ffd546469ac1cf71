#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace ui {

// The game's XML windows. Only the element factory that drawn textures use is here so far,
// and it builds nothing yet: the window vocabulary (images, texts, bars...) comes with the
// game windows.
class MyXMLWindow : public rt::RefObj {
    RT_CLASS(MyXMLWindow)
public:
    // The display element a layout element describes (path: its XmlPath), or null.
    static rt::Dynamic getElement(const rt::Dynamic& path, const rt::Dynamic& vars, const rt::Dynamic& locals);
};

}  // namespace ui
