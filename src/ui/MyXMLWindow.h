#pragma once

#include "quonda/adv/AdvXMLWindow.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class ArrayObj;
}

namespace ui {

// The game's windows built from XML layouts: the adventure window with the game's own
// elements ("holdButton", "inventory", the selectable "item", item lists and the display
// elements of the game's element factory). Every element it does not know goes on to the
// engine's window.
class MyXMLWindow : public quonda::adv::AdvXMLWindow {
    RT_CLASS(MyXMLWindow)
public:
    // The inventories the window shows, the most recently added first; shared with the
    // inventory handlers of the window for quick transfers.
    rt::Ref<rt::ArrayObj> inventories;

    MyXMLWindow(const rt::Ref<quonda::ui::Container>& container, const rt::Dynamic& ui,
                const rt::Ref<quonda::eventscript::IXml>& xml, const rt::Dynamic& params, bool animate,
                const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals, bool modal = true);

    void addElement(const rt::Dynamic& container, const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                    const rt::Ref<script::Locals>& locals, const rt::Ref<rt::ArrayObj>& elements) override;
    rt::Dynamic addBasicElement(const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                                const rt::Ref<script::Locals>& locals) override;
    rt::Dynamic createRendererType(const rt::Dynamic& container, const rt::Dynamic& element,
                                   const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    rt::Dynamic createHandler(const rt::Dynamic& container, const rt::Dynamic& element,
                              const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;

    // The display object an XML element (an XmlPath, or a bare element) describes, or null.
    // Names the game does not know go to the engine's factory, with this one building
    // their nested children.
    static rt::Dynamic getElement(const rt::Dynamic& xml, const rt::Dynamic& vars, const rt::Dynamic& locals);
    // The item display of an "item" element, or null when its "item" is no item stack.
    static rt::Dynamic getItem(const rt::Dynamic& xml, const rt::Dynamic& vars, const rt::Dynamic& locals);

private:
    void addHoldButton(const rt::Dynamic& container, quonda::eventscript::IXml& xml, const rt::Ref<rt::StringMap>& vars,
                       const rt::Ref<script::Locals>& locals, const rt::Ref<rt::ArrayObj>& elements);
    void addInventory(const rt::Dynamic& container, quonda::eventscript::IXml& xml, const rt::Ref<rt::StringMap>& vars,
                      const rt::Ref<script::Locals>& locals, const rt::Ref<rt::ArrayObj>& elements);
    void addSelectableItem(const rt::Dynamic& container, const rt::Dynamic& element, quonda::eventscript::IXml& xml,
                           const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                           const rt::Ref<rt::ArrayObj>& elements);
};

}  // namespace ui
