/*
 * Puts state shared by the whole process (registered classes, the trace sink, the script
 * variables, the definition tables) into a known condition around each test, and turns XML text
 * into definitions. Text passes through element, view and define, ending in BaseInfo::create;
 * fixtures built on this one then call BaseInfo::loadInfo on the result themselves. They also run
 * this SetUp before their own and this TearDown after theirs, since their helpers read the script
 * variables made here.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/Register.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/common/Register.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Register.h"
#include "quonda/event/Register.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/particles/Register.h"
#include "quonda/renderer/Register.h"
#include "render/Register.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Register.h"
#include "runtime/Values.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "world/info/BaseInfo.h"
#include "world/state/GameFlags.h"
#include "world/base/Register.h"

namespace world::testing {

// Definitions read from XML texts with the script globals of a load in place, console
// lines captured and the registry empty at the start of each test. Scripts can write to
// `log` through log(x).
class DefinitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::registerRuntimeClasses();
        script::registerClasses();
        script::registerInterpClasses();
        platform::registerClasses();
        physics::registerClasses();
        quonda::common::registerClasses();
        quonda::common::mutable_::registerClasses();
        quonda::event::registerClasses();
        quonda::registerClasses();
        quonda::renderer::registerClasses();
        quonda::display::registerClasses();
        quonda::particles::registerClasses();
        render::registerClasses();
        // Inside world::testing the unqualified name finds the world namespace's own function.
        registerClasses();
        // The function captures this, so TearDown has to replace it before the fixture is
        // destroyed.
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        // The map must exist before log is set on it; area fixtures later copy that entry into an
        // area's own variables.
        quonda::data::ModHandler::vars = quonda::eventscript::EventHandler::createVariables();
        quonda::data::ModHandler::vars->set("log", rt::makeFunction([this](rt::Args a) {
                                                log.push_back(rt::toText(rt::argOr(a, 0)).str());
                                                return rt::Dynamic();
                                            }));
        BaseInfo::reset();
        quonda::particles::ParticleInfo::map = nullptr;
        GameFlags::error = false;
    }
    void TearDown() override {
        BaseInfo::reset();
        quonda::particles::ParticleInfo::map = nullptr;
        GameFlags::error = false;
        quonda::data::ModHandler::vars = nullptr;
        quonda::common::TraceOutput::set(rt::Dynamic());
        // Runs after the globals above have let go of their values, so objects held only by
        // reference cycles can be reclaimed before the next test.
        rt::Collector::collect();
    }

    static rt::Ref<platform::Xml> element(const std::string& text) {
        return platform::Xml::parse(text)->firstElement();
    }
    static rt::Ref<quonda::eventscript::IXml> view(const std::string& text, const char* folder = "data/core/") {
        return rt::make<quonda::eventscript::XmlPath>(element(text), rt::String(folder));
    }
    // A definition of class T built from the text's root element.
    template <class T>
    static rt::Ref<T> define(const std::string& text) {
        // Uses view's default folder; a test that needs another one has to call view and
        // BaseInfo::create itself.
        return BaseInfo::create<T>(view(text));
    }
    // A registered class as scripts hold it.
    static rt::Dynamic classValue(const char* name) {
        const rt::ClassInfo* c = rt::ClassRegistry::find(name);
        // An unregistered name gives an empty value instead of dereferencing a null pointer.
        return c ? c->classValue() : rt::Dynamic();
    }
    // The members of a script value, as scripts read them.
    static rt::Dynamic read(const rt::Dynamic& o, const char* name) { return rt::readMember(o, name, true); }

    // Keeps the first argument of each trace call whole: "> hit" is stored with its mark, and
    // ObjectTest::said returns it as "hit".
    std::vector<std::string> traces;
    std::vector<std::string> log;
};

}  // namespace world::testing
