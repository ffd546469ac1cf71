// The program registry on the recording fake: its statics, its lookups and its start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Register.h"
#include "platform/Shaders.h"
#include "platform/System.h"
#include "platform/graphics4/Register.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace platform {
namespace {

class ShadersTest : public ::testing::Test {
protected:
    // Runs once, before the first SetUp, so both class registrations are in place by the time a
    // test starts the system or reads statics by name.
    static void SetUpTestSuite() {
        registerClasses();
        graphics4::registerClasses();
    }
    void SetUp() override {
        SystemOptions options;
        options.backend = BackendKind::Fake;
        System::start(options);
        Shaders::reset();  // the start made them; each test starts without
        // The start has already made and linked programs on this device. Emptying the recorded
        // calls lets a test count only what its own init does.
        FakeBackend::current()->device().calls.clear();
    }
    void TearDown() override {
        // The programs are dropped while the back end they were made on still exists, so this
        // comes before the shutdown.
        Shaders::reset();
        System::shutdown();
    }
};

TEST_F(ShadersTest, StaticsComeInFieldOrderWithTheirSources) {
    const auto& programs = Shaders::programs();
    ASSERT_FALSE(programs.empty());
    // The strict comparison also rules out two programs sharing a field name.
    for (size_t i = 1; i < programs.size(); ++i) EXPECT_LT(programs[i - 1].field, programs[i].field);
    // "_" sorts before the small letters: the tint program comes first.
    std::vector<std::string> solid;
    for (const auto& p : programs)
        if (p.field.rfind("solidcolor", 0) == 0) solid.push_back(p.field);
    // The order is by character code: '2' comes before '_', and '_' before 'a'. So "solidcolor2d_"
    // precedes "solidcolor2da", and "solidcolor_frag" comes last.
    EXPECT_EQ(solid, (std::vector<std::string>{"solidcolor2d_tint_vert", "solidcolor2d_vert", "solidcolor2da_vert",
                                               "solidcolor_frag"}));

    rt::Dynamic cls = Shaders::staticClassInfo()->classValue();
    const std::string source = rt::toText(rt::readMember(cls, "solidcolor2d_vertData0", true)).str();
    EXPECT_EQ(source.rfind("#version 330 core", 0), 0u);
    EXPECT_NE(source.find("in vec2 vPos;"), std::string::npos);
    EXPECT_TRUE(rt::readMember(cls, "solidcolor2d_vert", true).isNull());  // before init

    // The system's start makes them.
    System::shutdown();
    SystemOptions options;
    options.backend = BackendKind::Fake;
    System::start(options);
    EXPECT_TRUE(Shaders::initialised());
    // The class value was taken before the restart and still shows the new program, so the static
    // is read live.
    EXPECT_NE(rt::readMember(cls, "solidcolor2d_vert", true).as<graphics4::VertexShader>(), nullptr);
}

TEST_F(ShadersTest, InitMakesEveryProgramAndLinksEachPairOnce) {
    Shaders::init();
    for (const auto& p : Shaders::programs()) {
        if (p.vertex)
            EXPECT_EQ(Shaders::vertex(p.file), p.vertexShader) << p.file;
        else
            EXPECT_EQ(Shaders::fragment(p.file), p.fragmentShader) << p.file;
        EXPECT_TRUE(p.vertex ? p.vertexShader != nullptr : p.fragmentShader != nullptr) << p.file;
    }
    EXPECT_EQ(Shaders::vertex("solidcolor.frag"), nullptr);  // a fragment program is no vertex program
    EXPECT_EQ(Shaders::vertex("nothing.vert"), nullptr);
    auto& gpu = FakeBackend::current()->device();
    const int linked = gpu.count("compilePipeline");
    // The recorded calls were emptied in SetUp, so this count is this init's links alone, one for
    // each pair.
    EXPECT_EQ(linked, static_cast<int>(Shaders::pairs().size()));
    auto first = Shaders::vertex("font.vert");
    // A second init must change nothing: no pipeline is linked again, and the lookup still returns
    // the same object, so pointers already handed out stay current.
    Shaders::init();
    EXPECT_EQ(gpu.count("compilePipeline"), linked);
    EXPECT_EQ(Shaders::vertex("font.vert"), first);

    rt::Dynamic cls = Shaders::staticClassInfo()->classValue();
    // The script-visible static and the lookup by file name must share one object, not two equal
    // ones.
    EXPECT_EQ(rt::readMember(cls, "font_vert", true).as<graphics4::VertexShader>(), first.get());
}

}  // namespace
}  // namespace platform
