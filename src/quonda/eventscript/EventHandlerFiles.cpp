// EventHandler: XML files whose elements run as event scripts.

#include <utility>

#include "platform/Xml.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/MapEventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

namespace {

// Runs a loaded file; whatever fails before the run first pauses is printed and handed to
// the completion, and the file is abandoned where it stood.
void runLoadedFile(const rt::String& path, const rt::String& text, const rt::Ref<rt::StringMap>& actionMap,
                   const rt::Dynamic& func, const rt::Ref<rt::StringMap>& vars) {
    rt::Ref<MapEventHandler> handler;
    try {
        rt::Ref<platform::Xml> doc = platform::Xml::parse(text);
        doc->set_userData(rt::Dynamic(path));
        rt::Ref<platform::Xml> root = doc->firstElement();
        // A path without a folder resolves its resources where it was found, not at the root.
        auto view = rt::make<XmlPath>(std::move(root), EventHandler::folderOf(path));
        handler = rt::make<MapEventHandler>(rt::Ref<IXml>(view), actionMap, func, vars);
        handler->sourceFile = path;
        handler->start();
    } catch (...) {
        const rt::Dynamic error = EventHandler::caughtError();
        common::Utils::printExceptionTrace(error);
        if (handler)
            handler->finish(rt::Dynamic(rt::toText(error)));
        else if (!func.isNull())
            rt::call(func, {rt::Dynamic(rt::toText(error))});
    }
}

}  // namespace

void EventHandler::parse(const rt::String& path, const rt::Ref<rt::StringMap>& actionMap, const rt::Dynamic& func,
                         const rt::Ref<rt::StringMap>& vars) {
    loadText(path, rt::makeFunction(
                       [path, actionMap, func, vars](rt::Args a) {
                           const rt::Dynamic& text = rt::argOr(a, 0);
                           if (text.isNull()) {
                               if (!func.isNull()) rt::call(func, {rt::Dynamic("File not found: " + path.str())});
                               return rt::Dynamic();
                           }
                           runLoadedFile(path, rt::toText(text), actionMap, func, vars);
                           return rt::Dynamic();
                       },
                       1));
}

rt::Ref<EventHandler> EventHandler::_parse(const rt::Ref<IXml>& view, const rt::Ref<rt::StringMap>& actionMap,
                                           const rt::Dynamic& func, const rt::Ref<rt::StringMap>& vars) {
    return rt::make<MapEventHandler>(view, actionMap, func, vars);
}

void EventHandler::handleElements(const rt::Dynamic& first, const rt::Dynamic& onUnknownNode,
                                  const rt::Dynamic& onComplete, const rt::Ref<rt::StringMap>& vars,
                                  const rt::Ref<script::Locals>& shared) {
    auto handler = rt::make<EventHandler>(first, onComplete, vars);
    if (shared) {
        // Both maps end up with the union of their names; a name in both keeps each map's own
        // cell, and the cells themselves are shared, not copied.
        script::Locals& own = *handler->locals;
        for (const script::Locals::Entry& e : std::vector<script::Locals::Entry>(own.entries()))
            if (!shared->find(e.name) && !e.value.isNull()) shared->put(e.name, e.value);
        for (const script::Locals::Entry& e : std::vector<script::Locals::Entry>(shared->entries()))
            if (!own.find(e.name) && !e.value.isNull()) own.put(e.name, e.value);
    }
    handler->onUnknownNode = onUnknownNode;
    handler->start();
}

}  // namespace quonda::eventscript
