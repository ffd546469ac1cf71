// Fields of a particle system that its own spawn scripts can write by name: a script that
// clears the system's variables makes the rest of the spawn a script error, not a crash.

#include <gtest/gtest.h>

#include <string>

#include "ParticleFixture.h"
#include "platform/Xml.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/ParticleInfo.h"
#include "render/RenderFixture.h"
#include "support/ScriptError.h"

namespace render::testing {
namespace {

class ParticleNullFieldsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        registerParticleClasses();
        quonda::data::ModHandler::vars = quonda::eventscript::EventHandler::createVariables();
    }
    void TearDown() override {
        quonda::data::ModHandler::vars = nullptr;
        RenderTest::TearDown();
    }
};

TEST_F(ParticleNullFieldsTest, SpawnScriptsThatClearTheVariablesAreScriptErrors) {
    for (const char* count : {"1", "2"}) {
        const std::string text = std::string("<particles power='10' spawnCount='") + count +
                                 "'><spawn>system.vars = null;</spawn></particles>";
        auto root = platform::Xml::parse(rt::String(text))->firstElement();
        auto info = rt::make<quonda::particles::ParticleInfo>(
            rt::String("p"), rt::make<quonda::eventscript::XmlPath>(root, rt::String("data/core/")));
        auto s = rt::make<LightParticleSystem>(info);
        testsupport::expectScriptError([&] { s->step(1); }, "Null Object Reference");
    }
}

}  // namespace
}  // namespace render::testing
