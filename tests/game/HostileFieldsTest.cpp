// Scripts and mods reach these classes by name: whatever a script writes into a field or hands a
// method, the class keeps its invariants or raises a script error. The sweep makes one instance
// of each class of the packages below, writes each writable field in turn with a hostile value
// and then calls the instance's methods that take at most two arguments (with the same kind of
// value): every step ends in success or a script exception, never in a crash, a sanitizer report,
// a native exception or a hang.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/Registration.h"
#include "platform/System.h"
#include "quonda/controls/ControlsHandler.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define HOSTILE_HAS_SANITIZER 1
#endif
#endif

namespace hostilefields {
namespace {

// The step under way, printed when a sanitizer stops the program.
std::string& currentStep() {
    static std::string step;
    return step;
}

#ifdef HOSTILE_HAS_SANITIZER
void printStep() {
    if (!currentStep().empty()) std::fprintf(stderr, "hostile sweep step: %s\n", currentStep().c_str());
}
#endif

// The classes under the sweep: full-name prefixes, and for shared packages the short names or
// name parts that belong to the swept folders.
bool swept(const std::string& name) {
    static const char* const packages[] = {
        "com.brellwick.quonda.controls.", "com.brellwick.quonda.text.",  "com.brellwick.quonda.lerp.",
        "com.brellwick.quonda.tile.",     "com.brellwick.quonda.sound.", "com.brellwick.quonda.particles.",
    };
    for (const char* p : packages)
        if (name.rfind(p, 0) == 0) return true;
    if (name.rfind("world.", 0) == 0) {
        for (const char* part : {"Light", "Billboard", "Mask", "WorldSound"})
            if (name.find(part) != std::string::npos) return true;
        return false;
    }
    if (name.rfind("render.", 0) == 0 || name.rfind("ui.", 0) == 0) return name.find("Keyframe") != std::string::npos;
    return false;
}

// Members that reach the GPU, the audio device or the program's life rather than their object.
bool skippedMethod(const std::string& name) {
    static const std::set<std::string> names = {"render", "draw", "renderTo", "exit", "quit"};
    return names.count(name) > 0;
}

struct Hostile {
    const char* label;
    std::function<rt::Dynamic()> make;
};

const std::vector<Hostile>& hostileValues() {
    static const std::vector<Hostile> values = {
        {"null", [] { return rt::Dynamic(); }},
        {"wrong class", [] { return rt::Dynamic(rt::make<rt::ArrayObj>()); }},
        {"NaN", [] { return rt::Dynamic(std::numeric_limits<double>::quiet_NaN()); }},
        {"+inf", [] { return rt::Dynamic(std::numeric_limits<double>::infinity()); }},
        {"-inf", [] { return rt::Dynamic(-std::numeric_limits<double>::infinity()); }},
        {"2^31-1", [] { return rt::Dynamic(std::numeric_limits<int32_t>::max()); }},
        {"-1", [] { return rt::Dynamic(int32_t{-1}); }},
        {"-2^31", [] { return rt::Dynamic(std::numeric_limits<int32_t>::min()); }},
        {"empty string", [] { return rt::Dynamic(rt::String("")); }},
    };
    return values;
}

// The hostile numbers alone.
std::vector<Hostile> numbers() {
    std::vector<Hostile> out;
    for (const Hostile& h : hostileValues())
        if (h.make().isNumber()) out.push_back(h);
    return out;
}

class HostileFieldsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifdef HOSTILE_HAS_SANITIZER
        __sanitizer_set_death_callback(printStep);
#endif
        game::registerAllClasses();
    }
    void SetUp() override {
        platform::System::shutdown();
        platform::SystemOptions options;
        options.width = 320;
        options.height = 200;
        options.backend = platform::BackendKind::Fake;
        options.fixedFrameSeconds = 1.0 / 50;
        platform::System::start(options);
    }
    void TearDown() override {
        currentStep().clear();
        quonda::controls::ControlsHandler::instance() = nullptr;
        platform::System::shutdown();
        rt::Collector::collect();
    }

    // Runs one step; a script error is a fine outcome, anything else native is a fault.
    void step(const std::string& what, const std::function<void()>& f) {
        currentStep() = what;
        if (std::getenv("HOSTILE_TRACE")) std::fprintf(stderr, "%s\n", what.c_str());
        try {
            f();
        } catch (const rt::ScriptException&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": native exception " << e.what();
        } catch (...) {
            ADD_FAILURE() << what << ": unknown exception";
        }
    }

    // An instance made as a script makes it (no arguments), or else as a record reader does.
    static rt::Dynamic instance(const rt::ClassInfo* c) {
        if (c->canConstruct()) {
            try {
                rt::Dynamic made = c->construct(rt::Args());
                if (!made.isNull()) return made;
            } catch (const rt::ScriptException&) {
            }
        }
        try {
            if (rt::Dynamic empty = c->createEmpty(); !empty.isNull()) return empty;
        } catch (const rt::ScriptException&) {
        }
        // Constructors without defaults: the same plain value for each argument.
        if (c->canConstruct() && c->constructorArity() > 0) {
            const rt::Dynamic plain[] = {rt::Dynamic(int32_t{1}), rt::Dynamic(1.0), rt::Dynamic(rt::String("a")),
                                         rt::Dynamic(true), rt::Dynamic()};
            for (const rt::Dynamic& p : plain) {
                std::vector<rt::Dynamic> args(static_cast<size_t>(c->constructorArity()), p);
                try {
                    rt::Dynamic made = c->construct(rt::Args(args));
                    if (!made.isNull()) return made;
                } catch (const rt::ScriptException&) {
                }
            }
        }
        return rt::Dynamic();
    }

    struct Members {
        std::vector<const rt::MemberInfo*> fields;
        std::vector<const rt::MemberInfo*> methods;
    };
    static Members members(const rt::ClassInfo* c) {
        Members out;
        std::set<std::string> seen;
        for (const rt::ClassInfo* k = c; k; k = k->parent())
            for (const rt::MemberInfo* m : k->ownMembers()) {
                if (m->isStatic() || m->kind == rt::MemberKind::Constant || !seen.insert(m->name).second) continue;
                const rt::MemberInfo* found = c->findMember(m->name);
                if (!found) continue;
                if (found->isFieldLike() && found->writable) out.fields.push_back(found);
                if (found->kind == rt::MemberKind::Method && found->arity <= 2 && !skippedMethod(found->name))
                    out.methods.push_back(found);
            }
        return out;
    }

    // Each method of o, with `value` for every argument (no arguments where it takes any number).
    void callAll(const rt::Dynamic& o, const Members& ms, const std::string& where, const Hostile& value,
                 bool argumentFreeOnly) {
        for (const rt::MemberInfo* m : ms.methods) {
            const int n = m->arity < 0 ? 0 : m->arity;
            if (argumentFreeOnly && n > 0) continue;
            step(where + " then " + m->name + "(" + std::to_string(n) + " x " + value.label + ")", [&] {
                std::vector<rt::Dynamic> args;
                for (int i = 0; i < n; ++i) args.push_back(value.make());
                rt::callMethod(o, m->name, rt::Args(args));
            });
        }
    }
};

TEST_F(HostileFieldsTest, FieldsAndMethodsOfTheEngineClassesTakeHostileValues) {
    int classes = 0;
    for (const rt::ClassInfo* c : rt::ClassRegistry::all()) {
        if (!swept(c->fullName()) || rt::ClassRegistry::find(c->fullName()) != c) continue;
        const Members ms = members(c);
        const std::string name = c->fullName();
        bool made = false;
        // Methods first on a fresh instance with hostile arguments, then each field written
        // alone on a fresh instance followed by the argument-free methods.
        for (const Hostile& v : hostileValues()) {
            rt::Dynamic o;
            step(name + " made", [&] { o = instance(c); });
            if (o.isNull()) break;
            made = true;
            callAll(o, ms, name, v, false);
        }
        if (!made) {
            if (std::getenv("HOSTILE_TRACE")) std::fprintf(stderr, "not made: %s\n", name.c_str());
            continue;
        }
        ++classes;
        for (const rt::MemberInfo* f : ms.fields)
            for (const Hostile& v : hostileValues()) {
                rt::Dynamic o;
                step(name + " made", [&] { o = instance(c); });
                if (o.isNull()) continue;
                const std::string where = name + "." + f->name + " = " + v.label;
                step(where, [&] { rt::writeMember(o, f->name, v.make(), true); });
                step(where + " read back", [&] { (void)rt::readMember(o, f->name, true); });
                callAll(o, ms, where, v, true);
            }
        // One level down: numbers a script writes into the objects the fields hold (a
        // light's direction, a sprite's colour) before the argument-free methods run.
        for (const rt::MemberInfo* f : ms.fields)
            for (const Hostile& v : numbers()) {
                rt::Dynamic o;
                step(name + " made", [&] { o = instance(c); });
                if (o.isNull()) continue;
                rt::Dynamic held;
                step(name + "." + f->name + " read", [&] { held = rt::readMember(o, f->name, true); });
                const rt::RefObj* obj = held.isObject() ? held.asObject() : nullptr;
                const rt::ClassInfo* inner = obj ? obj->classInfo() : nullptr;
                if (!inner) break;
                for (const rt::MemberInfo* g : members(inner).fields) {
                    const std::string where = name + "." + f->name + "." + g->name + " = " + v.label;
                    step(where, [&] { rt::writeMember(held, g->name, v.make(), true); });
                }
                callAll(o, ms, name + "." + f->name + ".* = " + v.label, v, true);
            }
        rt::Collector::collect();
    }
    EXPECT_GE(classes, 90);
}

}  // namespace
}  // namespace hostilefields
