/*
 * Runs the children of a view, sending elements named in the action map to their functions and the
 * others to the base handler. Errors from those functions are collected, and only the first is
 * kept. When the run completes, finishRun passes that report, or null, to `func` through finish,
 * which lets one call through.
 */
#include "quonda/eventscript/MapEventHandler.h"

#include <string>
#include <utility>

#include "platform/Xml.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

MapEventHandler::MapEventHandler(const rt::Ref<IXml>& view, rt::Ref<rt::StringMap> actionMap, rt::Dynamic func_,
                                 rt::Ref<rt::StringMap> vars_)
    : EventHandler(rt::checkNotNull(view.get())->elements(), rt::Dynamic(), std::move(vars_)),
      action_map(std::move(actionMap)),
      func(std::move(func_)) {
    // Without a `func` there is nobody to tell, so the completion hook is left as the base set it.
    if (!func.isNull()) onComplete = rt::bindMethod(this, &MapEventHandler::finishRun);
}

void MapEventHandler::finishRun() {
    finish(firstError_.isNull() ? rt::Dynamic() : rt::Dynamic(firstError_));
}

void MapEventHandler::finish(const rt::Dynamic& message) {
    if (finished_ || func.isNull()) return;
    // Set before the call, so that a `func` that leads back into finish does not get a second
    // message.
    finished_ = true;
    rt::call(func, {message});
}

rt::String MapEventHandler::fileName() const {
    return currentFile.isNull() ? sourceFile : currentFile;
}

void MapEventHandler::includeFile(const rt::String& path, const rt::Ref<platform::Xml>& element,
                                  const rt::String& text) {
    EventHandler::includeFile(path, element, text);
}

bool MapEventHandler::handleNode(const rt::Ref<platform::Xml>& element) {
    const rt::String name = rt::checkNotNull(element.get())->get_nodeName();
    // Errors from the base handler are not caught here; the catch below covers only the mapped
    // functions.
    if (!action_map || !action_map->exists(name)) return EventHandler::handleNode(element);
    const rt::Dynamic action = action_map->get(name);
    try {
        rt::call(action, {rt::Dynamic(element), rt::Dynamic(getCurrentPath())});
    } catch (...) {
        // One faulty element must not stop the rest of the data from loading.
        const rt::Dynamic error = caughtError();
        common::Utils::printExceptionTrace(error);
        // The report is built at once, because the current file can change as the run goes on.
        // Later errors are printed but do not replace it.
        if (firstError_.isNull())
            firstError_ = rt::String("File: " + fileName().str() + "\nError: " + rt::toText(error).str());
    }
    return false;
}

void MapEventHandler::reflect(rt::ClassBuilder<MapEventHandler>& c) {
    c.name("com.brellwick.quonda.MapEventHandler")
        .parent<EventHandler>()
        .ctor<rt::Ref<IXml>, rt::Ref<rt::StringMap>, rt::Dynamic, rt::Ref<rt::StringMap>>()
        .field("action_map", &MapEventHandler::action_map)
        .functionField("func", &MapEventHandler::func)
        .method("includeFile", &MapEventHandler::includeFile)
        .method("handleNode", &MapEventHandler::handleNode);
}

}  // namespace quonda::eventscript
