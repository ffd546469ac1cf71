// Waits, transitions and the guards of delayed work of the game-level event handler.
#include <vector>

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/AdvEventHandler.h"
#include "quonda/adv/EventNodeSupport.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/LerpSpriteBase.h"
#include "quonda/transition/FadeOut.h"
#include "quonda/ui/Container.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Reflect.h"

namespace quonda::adv {

using data::ModHandler;
using eventscript::ENode;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

namespace {

// Gives null while no app instance exists, so the callers here need no check of their own for a
// missing app.
rt::Dynamic localState() {
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    return app ? app->getLocalState() : rt::Dynamic();
}

}  // namespace

// Takes over only a data entry whose xml has the type "fade". A missing entry, an entry without
// xml or another type falls through to the base class with the same arguments.
bool AdvEventHandler::handleTransition(const rt::Ref<platform::Xml>& element, const rt::String& id,
                                       const rt::Dynamic& onDone) {
    const rt::Dynamic entry = ModHandler::getData(rt::String("transition"), id, true);
    // By name: a data entry is whatever its kind's loader made.
    const rt::Dynamic xml = entry.isNull() ? rt::Dynamic() : rt::readMember(entry, "xml", false);
    rt::Ref<IXml> view = xml.asRef<IXml>();
    if (view) {
        const rt::String type = view->get(rt::String("type"));
        if (!type.isNull() && type.view() == "fade") {
            const double frames = evalFramesI(view.get(), vars, locals);
            rt::Ref<platform::Xml> holder = view->getXmlForAttr(rt::String("color"));
            // Without a color attribute the fade uses color 0.
            const int32_t color = holder ? evalColor(holder, rt::String("color"), vars, locals) : 0;
            // onDone is handed to the fade and not called here, so nothing in this method moves
            // the event chain on.
            rt::make<transition::FadeOut>(rt::Ref<ui::Container>(getContainer().as<ui::Container>()), onDone, frames,
                                          color);
            return true;
        }
    }
    return EventHandler::handleTransition(element, id, onDone);
}

// Runs the object expression of each operate child and keeps the results that are lerp sprites.
// With three children of which two yield such a sprite the array holds two; with none the result
// is null, not an empty array.
rt::Dynamic AdvEventHandler::getWaitOperate(const rt::Ref<platform::Xml>& node) {
    rt::Ref<rt::ArrayObj> result;
    const rt::Dynamic childrenList = rt::checkNotNull(node.get())->elementsNamed(rt::String("operate"));
    if (auto* children = childrenList.as<rt::ArrayObj>()) {
        // Copied because execute runs script code, and a change to the child list during the loop
        // would invalidate the iteration.
        const std::vector<rt::Dynamic> list = children->items;
        for (const rt::Dynamic& item : list) {
            const rt::Dynamic value = execute(item.asRef<platform::Xml>(), rt::String("object"));
            if (!value.as<lerp::LerpSpriteBase>()) continue;
            if (!result) result = rt::makeArray();
            result->items.push_back(value);
        }
    }
    return rt::Dynamic(result);
}

// Starts the children of the path's element as a nested chain with the given vars. False means
// that the state is no longer the current one and nothing was started; the path is then not even
// read.
bool AdvEventHandler::invoke(const rt::Ref<XmlPath>& path, const rt::Dynamic& state,
                             const rt::Ref<rt::StringMap>& vars_) {
    if (!isLocalState(state)) return false;
    const XmlPath& at = *rt::checkNotNull(path.get());
    const rt::Dynamic children(
        rt::make<ENode>(XmlPath::iterate(rt::checkNotNull(at.xml.get())->elements()), at.path, rt::Dynamic()));
    startNested(newChain(children, rt::Dynamic(), vars_));
    return true;
}

// Compares with the app's local state at the moment of the call, so a state kept from earlier
// stops matching once the app has moved to another.
bool AdvEventHandler::isLocalState(const rt::Dynamic& state) {
    return nodes::sameState(state, localState());
}

// With an outdated state this does nothing, and late work cannot push on a chain that belongs to
// another state.
void AdvEventHandler::checkContinue(const rt::Dynamic& state) {
    if (isLocalState(state)) handleNext();
}

}  // namespace quonda::adv
