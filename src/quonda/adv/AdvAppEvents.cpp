// AdvApp: running the XML events of any owner by id, procedures, XML texts and
// information panels.

#include <algorithm>
#include <vector>

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/CompoundIterator.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/MapEventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"

namespace quonda::adv {

using app::Application;
using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::MapEventHandler;
using eventscript::XmlPath;

namespace {

// The local reference is dropped on return, so the result is valid only as long as something else
// keeps the application alive. With no running AdvApp the check fails here instead of at a later
// use.
AdvApp& runningAdvApp() {
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    return *rt::checkNotNull(app.get());
}

rt::Dynamic iterate(std::vector<rt::Dynamic> items) {
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::makeArray(std::move(items)), false));
}

// Boxes the value in a Cell under the interned name; xmlInfo uses it for the names its panel's
// scripts can read.
void putLocal(script::Locals& locals, const char* name, const rt::Dynamic& value) {
    locals.put(script::Names::intern(name), rt::Dynamic(rt::make<script::Cell>(value)));
}

}  // namespace

rt::Ref<EventHandler> AdvApp::getEvent(const rt::Dynamic& container, const rt::String& id, const rt::Ref<IXml>& xml,
                                       const rt::Dynamic& thisValue, const rt::Dynamic& onComplete,
                                       rt::Ref<rt::StringMap> vars) {
    AdvApp& app = runningAdvApp();
    // This happens before the lookup, so with null vars the updateVars hook runs even when no
    // element carries the id. Vars passed in by a caller skip the hook.
    if (!vars) vars = app.updateVars(EventHandler::createVariables());
    const rt::Dynamic target = container.isNull() ? app.getRootContainer() : container;
    const std::vector<rt::Dynamic> paths =
        rt::NativeIterator::drain(rt::checkNotNull(xml.get())->elementPathsNamed(id));
    // Null means "nothing to run", and runEvent depends on it to complete at once.
    if (paths.empty()) return nullptr;
    std::vector<rt::Dynamic> nodes;
    nodes.reserve(paths.size());
    for (const rt::Dynamic& p : paths) {
        auto* view = p.as<XmlPath>();
        if (!view || !view->xml) continue;
        nodes.push_back(view->elements());  // an ENode over its children, with its file's folder
    }
    // The parts of "init" run last-first, so that an extending definition's part runs
    // before the part it extends, unless the owner asks for document order.
    if (id.view() == "init" && xml->get(rt::String("reverseInit")).view() != "false")
        std::reverse(nodes.begin(), nodes.end());
    // One handler runs all the parts as a single sequence. With parts A then B in the document,
    // "init" yields B's nodes before A's, while any other id yields A's before B's.
    auto joined = rt::make<common::CompoundIterator>(iterate(std::move(nodes)));
    return app.createHandler(target, rt::Dynamic(joined), thisValue, onComplete, vars);
}

void AdvApp::runEvent(const rt::Dynamic& container, const rt::String& id, const rt::Ref<IXml>& xml,
                      const rt::Dynamic& thisValue, const rt::Dynamic& onComplete, const rt::Ref<rt::StringMap>& vars,
                      const rt::String& name, const rt::Dynamic& value, const rt::Dynamic& onStop) {
    rt::Ref<EventHandler> handler = getEvent(container, id, xml, thisValue, onComplete, vars);
    if (!handler) {
        // A missing event counts as finished, so a caller that waits for onComplete still goes on.
        // onStop is not used in this case.
        if (!onComplete.isNull()) rt::call(onComplete, rt::Args());
        return;
    }
    // The local and onStop are set before start(), because the event's first actions may already
    // need them.
    if (!name.isNull()) handler->setLocal(name, value);
    handler->onStop = onStop;
    handler->start();
}

void AdvApp::runXML(const rt::Ref<IXml>& xml, const rt::Dynamic& onComplete, const rt::Dynamic& container) {
    AdvApp& app = runningAdvApp();
    rt::Ref<rt::StringMap> vars = app.updateVars(EventHandler::createVariables());
    const rt::Dynamic target = container.isNull() ? app.getRootContainer() : container;
    // Runs the children of xml, not xml itself, with fresh variables and a null "this".
    app.createHandler(target, rt::checkNotNull(xml.get())->elements(), rt::Dynamic(), onComplete, vars)->start();
}

void AdvApp::runProcedure(const rt::String& name, const rt::Callback& onComplete, const rt::Dynamic& container) {
    if (!ModHandler::vars) return;
    // An unknown name, or one whose value is not XML, does nothing, and onComplete is not called
    // either; runEvent differs in that.
    const rt::Dynamic x = ModHandler::vars->get(name);
    if (auto* view = x.as<IXml>()) runXML(rt::Ref<IXml>(view), onComplete, container);
}

void AdvApp::loadXML(const rt::String& text, const rt::Callback& onComplete) {
    const rt::Ref<platform::Xml> doc = platform::Xml::parse(text);
    auto view = rt::make<XmlPath>(doc, rt::String("data/"));
    // Runs with ModHandler's action map and variables instead of createHandler's, so no container
    // or root is involved. The view wraps the whole document, whereas parseXML wraps its first
    // element.
    rt::make<MapEventHandler>(view, ModHandler::createActionMap(), onComplete, ModHandler::vars)->start();
}

int32_t AdvApp::xmlInfo(const rt::Ref<IXml>& xml, const rt::Dynamic& thisValue, const rt::Dynamic& container,
                        int32_t width, int32_t x, int32_t y) {
    rt::checkNotNull(xml.get());
    rt::Ref<rt::StringMap> globals = EventHandler::createVariables();
    auto locals = rt::make<script::Locals>();
    putLocal(*locals, "this", thisValue);
    putLocal(*locals, "width", rt::Dynamic(width));
    // The builder holds the maps the panel's handler holds too: the collector must see it.
    const rt::Dynamic build = rt::CapturingFunction::make(
        {rt::Dynamic(globals), rt::Dynamic(locals), container},
        [x, y](const std::vector<rt::Dynamic>& held, rt::Args a) {
            if (getElement.isNull()) return rt::Dynamic(false);
            auto element = rt::argOr(a, 0).asRef<platform::Xml>();
            auto path = rt::make<XmlPath>(element, rt::argToString(rt::argOr(a, 1)));
            // The held values follow the capture list above: 0 is the globals, 1 the locals, 2 the
            // container. Reordering that list means changing these indices too.
            const rt::Dynamic d = rt::call(getElement, {rt::Dynamic(path), held[0], held[1]});
            if (auto* object = d.as<display::DisplayObject>()) {
                // The panel's offset is added to the position the element already has: an element
                // at 10 with x = 100 ends at 110.
                object->set_x(object->get_x() + x);
                object->set_y(object->get_y() + y);
                // Without a display container the element is still built and moved, but joins no
                // parent.
                if (auto* parent = held[2].as<display::DisplayObjectContainer>()) parent->addChild(object);
            }
            return rt::Dynamic(false);
        },
        2);
    EventHandler::handleElements(xml->elements(), build, rt::Dynamic(), globals, locals);
    // The height is evaluated last, with the same two maps the elements used, so its expression
    // can refer to "width" and "this".
    return EventHandler::evalIntI(xml.get(), rt::String("height"), globals, locals);
}

rt::Ref<renderer::Point2D> AdvApp::getDisplayPoint(const rt::Dynamic& object, double x, double y) {
    auto* node = object.as<display::DisplayObject>();
    if (!node) return rt::make<renderer::Point2D>(0, 0);
    // The node's concatenated matrix (its own and its parents' up to the root, brought up to
    // date when marked changed) takes the point to root coordinates, rotation and all.
    const renderer::Matrix2D& m = *rt::checkNotNull(node->getWorldTransform());
    // With a = d = 2, b = c = 0, tx = 100 and ty = 50, the point (3, 4) becomes (106, 58).
    auto point = rt::make<renderer::Point2D>(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
    rt::Ref<Application> app = Application::getInstance();
    // The result is ignored and point itself is returned, so this relies on the conversion writing
    // into the point it is given, which the false argument selects.
    rt::checkNotNull(app.get())->rootToStage(point.get(), false);
    return point;
}

}  // namespace quonda::adv
