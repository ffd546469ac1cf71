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

#include "GameRootFixture.h"
#include "game/Registration.h"
#include "platform/System.h"
#include "platform/Xml.h"
#include "quonda/controls/ControlsHandler.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

// Only a sanitized program has the sanitizer's runtime to link against; its header is there
// in any build.
#if defined(__SANITIZE_ADDRESS__)
#define HOSTILE_HAS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_HAS_SANITIZER 1
#endif
#endif
#ifdef HOSTILE_HAS_SANITIZER
#include <sanitizer/common_interface_defs.h>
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

// The swept classes, each once (HOSTILE_ONLY=part narrows the sweep when hunting one fault).
bool sweptClass(const rt::ClassInfo* c) {
    if (!swept(c->fullName()) || rt::ClassRegistry::find(c->fullName()) != c) return false;
    const char* only = std::getenv("HOSTILE_ONLY");
    return !only || c->fullName().find(only) != std::string::npos;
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

// Over the game root, so that the classes that follow the application's frames can be made.
class HostileFieldsTest : public gameroottest::GameRootTest {
protected:
    static void SetUpTestSuite() {
#ifdef HOSTILE_HAS_SANITIZER
        __sanitizer_set_death_callback(printStep);
#endif
    }
    void TearDown() override {
        currentStep().clear();
        GameRootTest::TearDown();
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

    static rt::Dynamic byName(const char* name, std::vector<rt::Dynamic> args) {
        return rt::createInstance(rt::ClassRegistry::find(name), rt::Args(args));
    }
    // A font of one glyph, for the classes that cannot be made without one.
    static rt::Dynamic font() {
        const char* xml =
            "<font><info face='T' size='16'/><common lineHeight='20' base='15'/><pages><page id='0' file='p.png'/>"
            "</pages><chars><char id='65' x='0' y='0' width='8' height='10' xoffset='0' yoffset='0' xadvance='10'/>"
            "</chars></font>";
        return byName("com.brellwick.quonda.text.Font",
                      {rt::Dynamic(platform::Xml::parse(rt::String(xml))->firstElement()), rt::Dynamic("fonts/t.xml")});
    }
    // Classes whose constructors want objects of their own kind.
    static rt::Dynamic madeWithObjects(const std::string& name) {
        if (name == "com.brellwick.quonda.text.Font") return font();
        if (name == "com.brellwick.quonda.text.Text")
            return byName(name.c_str(), {font(), rt::Dynamic(rt::make<rt::ArrayObj>())});
        if (name == "com.brellwick.quonda.text.LinkCharacter")
            return byName(name.c_str(), {rt::Dynamic("a"), font(), rt::Dynamic(int32_t{65})});
        if (name == "com.brellwick.quonda.particles.ParticleSystem")
            return byName(name.c_str(), {byName("com.brellwick.quonda.particles.ParticleInfo", {}),
                                         byName("com.brellwick.quonda.particles.ParticleDisplayable", {})});
        if (name == "com.brellwick.quonda.controls.AdaptiveControls")
            return byName(name.c_str(), {byName("com.brellwick.quonda.controls.ControlsHandler", {})});
        if (name == "com.brellwick.quonda.sound.LocationSound")
            return byName(name.c_str(), {byName("com.brellwick.quonda.display.DisplayObject", {}), rt::Dynamic("a"),
                                         rt::Dynamic(1.0), byName("com.brellwick.quonda.display.Point2D", {})});
        if (name == "world.WorldSoundLoop" && !sample().isNull())
            return byName(name.c_str(), {rt::readMember(sample(), "area", false), sample(), rt::Dynamic("a")});
        return rt::Dynamic();
    }
    // A player in an area of a game that is not started, for the world's sounds.
    static rt::Dynamic& sample() {
        static rt::Dynamic player;
        return player;
    }

    // An instance made as a script makes it (no arguments), or else as a record reader does.
    static rt::Dynamic instance(const rt::ClassInfo* c) {
        try {
            if (rt::Dynamic made = madeWithObjects(c->fullName()); !made.isNull()) return made;
        } catch (const rt::ScriptException&) {
        }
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

// Statics: each static method with hostile arguments, and each writable static field written
// in turn (and put back) before the argument-free static methods run.
TEST_F(HostileFieldsTest, StaticsOfTheEngineClassesTakeHostileValues) {
    for (const rt::ClassInfo* c : rt::ClassRegistry::all()) {
        if (!sweptClass(c)) continue;
        const rt::Dynamic cls = c->classValue();
        std::vector<const rt::MemberInfo*> methods, fields;
        for (const rt::MemberInfo* m : c->ownMembers()) {
            if (m->kind == rt::MemberKind::StaticMethod && m->arity <= 2 && !skippedMethod(m->name))
                methods.push_back(m);
            if (m->kind == rt::MemberKind::StaticField && m->writable && !m->holdsFunction) fields.push_back(m);
        }
        const auto callAll = [&](const std::string& where, const Hostile& v, bool argumentFreeOnly) {
            for (const rt::MemberInfo* m : methods) {
                const int n = m->arity < 0 ? 0 : m->arity;
                if (argumentFreeOnly && n > 0) continue;
                step(where + " then " + m->name + "(" + std::to_string(n) + " x " + v.label + ")", [&] {
                    std::vector<rt::Dynamic> args(static_cast<size_t>(n), v.make());
                    rt::callMethod(cls, m->name, rt::Args(args));
                });
            }
        };
        // The static methods may store what they were handed: every static is put back at the end.
        std::vector<rt::Dynamic> before(fields.size());
        for (size_t i = 0; i < fields.size(); ++i)
            step(c->fullName() + "." + fields[i]->name + " read",
                 [&] { before[i] = rt::readMember(cls, fields[i]->name, false); });
        for (const Hostile& v : hostileValues()) callAll(c->fullName(), v, false);
        for (const rt::MemberInfo* f : fields) {
            rt::Dynamic kept;
            step(c->fullName() + "." + f->name + " read", [&] { kept = rt::readMember(cls, f->name, true); });
            for (const Hostile& v : hostileValues()) {
                const std::string where = c->fullName() + "." + f->name + " = " + v.label;
                step(where, [&] { rt::writeMember(cls, f->name, v.make(), true); });
                callAll(where, v, true);
            }
            step(c->fullName() + "." + f->name + " put back", [&] { rt::writeMember(cls, f->name, kept, true); });
        }
        for (size_t i = 0; i < fields.size(); ++i)
            step(c->fullName() + "." + fields[i]->name + " put back",
                 [&] { rt::writeMember(cls, fields[i]->name, before[i], false); });
    }
}

TEST_F(HostileFieldsTest, FieldsAndMethodsOfTheEngineClassesTakeHostileValues) {
    const rt::Ref<world::GameState> state = game(1, 1);
    const rt::Dynamic player = state->players->items[0];
    rt::writeMember(player, "area", state->areas->items[0], false);
    sample() = player;
    int classes = 0;
    for (const rt::ClassInfo* c : rt::ClassRegistry::all()) {
        if (!sweptClass(c)) continue;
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
    sample() = rt::Dynamic();
    if (!std::getenv("HOSTILE_ONLY")) {
        EXPECT_GE(classes, 90);
    }
}

}  // namespace
}  // namespace hostilefields
