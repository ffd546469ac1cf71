#include "support/HostileSweep.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "game/Main.h"
#include "platform/System.h"
#include "platform/Xml.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Container.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace testsupport {

namespace {

// Members that reach the GPU, the program's life or the world outside the process rather
// than their object.
bool skippedMethod(const std::string& name) {
    static const std::set<std::string> names = {"render", "draw",       "renderTo", "exit",
                                                "quit",   "openFolder", "openURL",  "browse"};
    return names.count(name) > 0;
}

// The engine's display classes: those a script reaches by name on a stage. The application
// object itself (and the game root) stands for the stage and is not swept.
bool sweptClass(const rt::ClassInfo* c, const rt::ClassInfo* display, const rt::ClassInfo* app) {
    if (!c->isSubclassOf(display) || c->isSubclassOf(app)) return false;
    if (rt::ClassRegistry::find(c->fullName()) != c) return false;
    if (c->fullName().rfind("com.brellwick.quonda.", 0) != 0) return false;
    const char* only = std::getenv("HOSTILE_ONLY");
    return !only || c->fullName().find(only) != std::string::npos;
}

std::string& stepNow() {
    static std::string step;
    return step;
}

}  // namespace

const std::string& HostileSweep::currentStep() {
    return stepNow();
}

HostileSweep::HostileSweep(game::Main& root, Failure failed) : root_(root), failed_(std::move(failed)) {
    const rt::ClassInfo* display = rt::ClassRegistry::find("com.brellwick.quonda.display.DisplayObject");
    const rt::ClassInfo* app = rt::ClassRegistry::find("com.brellwick.quonda.Application");
    for (const rt::ClassInfo* c : rt::ClassRegistry::all())
        if (sweptClass(c, display, app)) classes_.push_back(c);
    region_ = root_.getRootContainer();
}

std::vector<const rt::MemberInfo*> HostileSweep::writableReferenceFields(const rt::Dynamic& o) {
    std::vector<const rt::MemberInfo*> out;
    const rt::RefObj* p = o.isObject() ? o.asObject() : nullptr;
    const rt::ClassInfo* c = p ? p->classInfo() : nullptr;
    if (!c) return out;
    std::set<const rt::MemberInfo*> traced(c->referenceFields().begin(), c->referenceFields().end());
    for (const rt::MemberInfo* m : c->fieldOrder()) {
        if (!m->isFieldLike() || !m->writable || !(m->set || m->setAccessor)) continue;
        bool holdsObject = false;
        if (!traced.count(m)) {
            try {
                holdsObject = rt::readMember(o, m->name, false).isObject();
            } catch (const rt::ScriptException&) {
            }
        }
        if (traced.count(m) || holdsObject) out.push_back(m);
    }
    return out;
}

const std::vector<HostileSweep::Value>& HostileSweep::values() {
    static const std::vector<Value> list = {
        {"null", [] { return rt::Dynamic(); }},
        {"an array", [] { return rt::Dynamic(rt::make<rt::ArrayObj>()); }},
        {"a string", [] { return rt::Dynamic(rt::String("x")); }},
        {"a point", [] { return rt::Dynamic(rt::make<quonda::renderer::Point2D>(3.0, 4.0)); }},
    };
    return list;
}

// What a window made from a layout is made with (region, skin, layout, variables, locals,
// flags), cut to the constructor's length: a layout with a typewriter text and a plain one.
std::vector<rt::Dynamic> HostileSweep::windowArguments(int n) const {
    const char* layout = "<w><revealText text='Hello there' width='300'/><text>hi</text></w>";
    std::vector<rt::Dynamic> args = {
        region_,
        rt::Dynamic(),
        rt::Dynamic(rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(layout))->firstElement(),
                                                           rt::String("data/"))),
        rt::Dynamic(quonda::eventscript::EventHandler::createVariables()),
        rt::Dynamic(),
        rt::Dynamic(true),
        rt::Dynamic(false),
        rt::Dynamic(false)};
    args.resize(static_cast<size_t>(n));
    return args;
}

rt::Dynamic HostileSweep::make(const rt::ClassInfo* c) {
    if (!c->canConstruct()) return rt::Dynamic();
    const int n = c->constructorArity() < 0 ? 0 : c->constructorArity();
    // The region first (most widgets take it first, and without one a window neither
    // aligns nor resizes), followed by one plain kind of value for the rest; numbers first,
    // so that alignments and sizes are not 0. Then a layout window's arguments, and the
    // constructor's own defaults last. Each list is made only when the ones before it
    // failed: a layout window's holds a whole map of script variables.
    const rt::Dynamic plain[] = {rt::Dynamic(1.0), rt::Dynamic(), rt::Dynamic(rt::String("a")), rt::Dynamic(true)};
    using Args = std::vector<rt::Dynamic>;
    std::vector<std::function<Args()>> tries;
    for (const rt::Dynamic& p : plain)
        tries.emplace_back([this, n, p] {
            Args args(static_cast<size_t>(n), p);
            if (n > 0) args[0] = region_;
            return args;
        });
    tries.emplace_back([this, n] { return windowArguments(n); });
    for (const rt::Dynamic& p : plain) tries.emplace_back([n, p] { return Args(static_cast<size_t>(n), p); });
    tries.emplace_back([] { return Args(); });
    for (const std::function<Args()>& next : tries) {
        const Args args = next();
        rt::Dynamic made;
        try {
            made = c->construct(rt::Args(args));
        } catch (const rt::ScriptException&) {
            continue;
        } catch (const std::exception& e) {
            failed_(c->fullName() + " made: native exception " + e.what());
            continue;
        }
        if (made.as<quonda::display::DisplayObject>()) return made;
    }
    return rt::Dynamic();
}

void HostileSweep::step(const std::string& what, const std::function<void()>& f) {
    const std::string named = context + ": " + what;
    stepNow() = named;
    if (std::getenv("HOSTILE_TRACE")) std::fprintf(stderr, "%s\n", named.c_str());
    try {
        f();
    } catch (const rt::ScriptException&) {
    } catch (const std::exception& e) {
        failed_(named + ": native exception " + e.what());
    } catch (...) {
        failed_(named + ": unknown exception");
    }
    stepNow().clear();
}

void HostileSweep::write(const rt::Dynamic& o, const rt::MemberInfo* field, const Value& v) {
    step(field->name + " = " + v.label, [&] { rt::writeMember(o, field->name, v.make(), true); });
}

void HostileSweep::act(const rt::Dynamic& o, Action a) {
    auto* d = o.as<quonda::display::DisplayObject>();
    if (!d) return;
    switch (a) {
    case Action::Show:
        step("shown", [&] {
            if (auto* r = region_.as<quonda::ui::Container>())
                r->addDisplay(o, 2);
            else
                root_.root->addChild(d);
        });
        return;
    case Action::Frames: step("frames", [] { platform::System::run(1); }); return;
    case Action::Resize:
        // What the application tells its listeners when the window changes size; the root's
        // own relayout of its screens is not the swept object's.
        step("resized", [&] {
            auto e = rt::make<quonda::event::Event>(quonda::event::Event::resizeType());
            root_.dispatchEvent(e.get());
        });
        return;
    case Action::CallMethods: callMethods(o); return;
    case Action::Hide:
        step("hidden", [&] {
            if (d->parent) d->remove();
        });
        return;
    case Action::Collect: step("collected", [] { rt::Collector::collect(); }); return;
    case Action::Count: return;
    }
}

namespace {

void collectShown(const quonda::display::DisplayObjectContainer* c, std::vector<const void*>& out) {
    for (int32_t i = 0; i < c->numChildren(); ++i) {
        const rt::Ref<quonda::display::DisplayObject> child = c->getChildAt(i);
        out.push_back(child.get());
        if (auto* inner = dynamic_cast<const quonda::display::DisplayObjectContainer*>(child.get()))
            collectShown(inner, out);
    }
}

}  // namespace

HostileSweep::Snapshot HostileSweep::stageSnapshot() const {
    Snapshot out;
    if (root_.root) collectShown(root_.root.get(), out);
    std::sort(out.begin(), out.end());
    return out;
}

void HostileSweep::restoreStage(const Snapshot& shown) {
    // Repeated until nothing new is left: taking one object off may show another.
    for (int round = 0; round < 8; ++round) {
        std::vector<rt::Ref<quonda::display::DisplayObject>> added;
        std::vector<const void*> now;
        if (root_.root) collectShown(root_.root.get(), now);
        for (const void* p : now)
            if (!std::binary_search(shown.begin(), shown.end(), p))
                added.emplace_back(static_cast<quonda::display::DisplayObject*>(const_cast<void*>(p)));
        if (added.empty()) return;
        for (const rt::Ref<quonda::display::DisplayObject>& d : added)
            step("taken off", [&] {
                if (d->parent) d->remove();
            });
    }
}

void HostileSweep::drive(const rt::Dynamic& o) {
    for (Action a : {Action::Show, Action::Frames, Action::Resize, Action::Hide, Action::Frames})
        act(o, a);
}

void HostileSweep::callMethods(const rt::Dynamic& o) {
    const rt::ClassInfo* c = o.asObject()->classInfo();
    std::set<std::string> seen;
    for (const rt::ClassInfo* k = c; k; k = k->parent())
        for (const rt::MemberInfo* m : k->ownMembers()) {
            if (m->kind != rt::MemberKind::Method || !seen.insert(m->name).second || skippedMethod(m->name)) continue;
            const rt::MemberInfo* found = c->findMember(m->name);
            if (!found || found->kind != rt::MemberKind::Method || found->arity > 3) continue;
            const std::vector<rt::Dynamic> args(static_cast<size_t>(found->arity < 0 ? 0 : found->arity));
            step(m->name + "(nulls)", [&] { rt::callMethod(o, m->name, rt::Args(args)); });
        }
}

}  // namespace testsupport
