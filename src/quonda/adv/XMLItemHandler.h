#pragma once

#include "quonda/ui/ItemHandler.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace script {
class Locals;
}

namespace quonda::eventscript {
class IXml;
}

namespace quonda::adv {

// The item scripts of a list renderer in a game-level window: "onSelect" and "onHover"
// children of the renderer run with the item as the local "item" and the item's button as
// the variable "button"; the renderer's "enabled" attribute, a function of the item, says
// which items can be chosen.
class XMLItemHandler : public rt::RefObj, public ui::ItemHandler {
    RT_CLASS(XMLItemHandler)
public:
    rt::Dynamic container;
    rt::Ref<eventscript::IXml> xml;  // the renderer element
    // The handler's own variables: a copy of the window's, with "window".
    rt::Ref<rt::StringMap> vars;
    // function (item) -> Bool, or null (every item enabled).
    rt::Dynamic enabled;

    XMLItemHandler(const rt::Dynamic& container, const rt::Ref<eventscript::IXml>& xml,
                   const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);

    void onSelect(const rt::Dynamic& item, const rt::Dynamic& button) override;
    void onHover(const rt::Dynamic& item, const rt::Dynamic& button) override;
    bool isEnabled(const rt::Dynamic& item) override;

private:
    void run(const char* event, const rt::Dynamic& item);
};

}  // namespace quonda::adv
