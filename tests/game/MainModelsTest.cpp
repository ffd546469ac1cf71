#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/Registration.h"
#include "platform/Xml.h"
#include "quonda/common/Assets.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"

namespace game {
namespace {

using quonda::voxels::world::TexturedObject;

// The image, model and setSpecular kinds called one element at a time, with images in a
// game folder of the test and console lines and script logs captured.
class MainModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        folder = std::make_unique<testsupport::AssetFolder>(
            std::string("models-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        folder->writePng("data/core/n.png", 4, 4, 0xff7f7fff);
        folder->writePng("data/core/s.png", 4, 4, 0xffc0c0c0);
        quonda::common::Assets::reset();
        Main::makeImages();
        Main::resetEntries();
        Main::NO_TEX = false;
        render::AreaRenderer::packed = rt::make<rt::ArrayObj>();
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            lines.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        quonda::data::ModHandler::vars = quonda::eventscript::EventHandler::createVariables();
        quonda::data::ModHandler::vars->set("log", rt::makeFunction([this](rt::Args a) {
                                                log.push_back(rt::toText(rt::argOr(a, 0)).str());
                                                return rt::Dynamic();
                                            }));
        kinds = rt::make<rt::StringMap>();
        Main::addActionEntries(kinds);
    }
    void TearDown() override {
        testsupport::pumpLoads();
        Main::resetEntries();
        Main::NO_TEX = false;
        quonda::data::ModHandler::vars = nullptr;
        quonda::common::Assets::reset();
        quonda::common::TraceOutput::set(rt::Dynamic());
        folder.reset();
        rt::Collector::collect();
    }
    // Runs the element through the handler of its name, as the data loader does.
    void read(const std::string& text) {
        rt::Ref<platform::Xml> e = platform::Xml::parse(text)->firstElement();
        rt::call(kinds->get(e->get_nodeName()), {rt::Dynamic(e), rt::Dynamic(rt::String("data/core/"))});
    }
    static TexturedObject* model(const char* id) { return Main::models->get(id).as<TexturedObject>(); }
    static platform::Image* slot(TexturedObject* m, int32_t i) { return m->textures->get(i).as<platform::Image>(); }

    std::unique_ptr<testsupport::AssetFolder> folder;
    rt::Ref<rt::StringMap> kinds;
    std::vector<std::string> lines;
    std::vector<std::string> log;
};

// Built-in images and a primitive need no load: the model is built before the handler
// returns. Missing images fall back to black, flat normal and black.
TEST_F(MainModelsTest, BuiltInLoadsBuildAtOnceWithFallbacks) {
    read(R"(<model id="m" primitive="cube" texture="white" normal="glass" emission="white" mipmap="no"/>)");
    TexturedObject* m = model("m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(slot(m, 0), Main::white.get());
    EXPECT_EQ(slot(m, 1), Main::glass.get());
    EXPECT_EQ(slot(m, 2), Main::white.get());
    EXPECT_TRUE(m->mipmapTextures);

    read(R"(<model id="bare" primitive="sphere" mipmap="false"/>)");
    TexturedObject* bare = model("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(slot(bare, 0), Main::black.get());
    EXPECT_EQ(slot(bare, 1), Main::no_normal.get());
    EXPECT_EQ(slot(bare, 2), Main::black.get());
    EXPECT_FALSE(bare->mipmapTextures);

    // No mesh: registered, not built.
    read(R"(<model id="none" primitive="teapot"/>)");
    EXPECT_TRUE(Main::model_xmls->exists("none"));
    EXPECT_FALSE(Main::models->exists("none"));
    EXPECT_EQ(lines, std::vector<std::string>{"WARNING: Cannot load model none"});
}

TEST_F(MainModelsTest, AModelWithoutIdLoadsNothing) {
    read(R"(<model primitive="cube"><infoInit>log("ran")</infoInit></model>)");
    read(R"(<model extends="nothing" primitive="cube"/>)");
    EXPECT_TRUE(Main::model_xmls->keys().empty());
    EXPECT_TRUE(Main::models->keys().empty());
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(log.empty());
}

// infoInit scripts run last to first over the merged list (own children, then the
// parent's), seeing xml, eval and the textured object as this.
TEST_F(MainModelsTest, InfoInitOrderUnderExtends) {
    read(R"(<model id="base" primitive="cube"><infoInit>log("Y")</infoInit></model>)");
    read(R"(<model id="m" extends="base">
        <infoInit>log("A " + xml.get("id") + " " + (this != null) + " " + eval("2 * 3"))</infoInit>
        <infoInit>log("B")</infoInit><infoInit>log("C")</infoInit></model>)");
    EXPECT_EQ(log, (std::vector<std::string>{"Y", "Y", "C", "B", "A m true 6"}));
    read(R"(<model id="m" extends="m" primitive="quad"/>)");
    EXPECT_EQ(lines, std::vector<std::string>{"Overwrite Model: m"});
}

// Crop from the first texture child in units of the colour image; an absent width and
// height read 9999 each.
TEST_F(MainModelsTest, TextureCropFromTheFirstChild) {
    read(R"(<model id="m" primitive="quad" texture="white"><texture x="16" y="2"/><texture x="1"/></model>)");
    TexturedObject* m = model("m");
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(m->texCrop->x, 16);
    EXPECT_DOUBLE_EQ(m->texCrop->y, 2);
    EXPECT_DOUBLE_EQ(m->texCrop->z, 9999);
    EXPECT_DOUBLE_EQ(m->texCrop->w, 9999);
}

// While textures are off, every image that is not built in is the fallback and specular
// packing is skipped without a word.
TEST_F(MainModelsTest, NoTexturesMode) {
    Main::NO_TEX = true;
    read(R"(<model id="m" primitive="cube" texture="n.png" normal="no_normal"/>)");
    ASSERT_NE(model("m"), nullptr);
    EXPECT_EQ(slot(model("m"), 0), Main::black.get());
    EXPECT_EQ(slot(model("m"), 1), Main::no_normal.get());
    read(R"(<setSpecular normal="n.png" specular="s.png"/>)");
    ASSERT_TRUE(testsupport::pumpLoads());
    EXPECT_EQ(render::AreaRenderer::packed->length(), 0);
    EXPECT_TRUE(lines.empty());
}

// Scale, the built-in source and "unload": a source that is unloaded leaves the image cache
// first, so a later element naming the same file loads it afresh.
TEST_F(MainModelsTest, SpecularPackingAndItsSourceImage) {
    struct Case {
        const char* attrs;
        double scale;
        bool sourceStaysCached;
    };
    const Case cases[] = {
        {R"(specular="s.png")", 0.5, false},
        {R"(specular="s.png" scale="2")", 2, false},
        {R"(specular="s.png" unload="false")", 0.5, true},
        {R"(specular="no_specular")", 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        quonda::common::Assets::imageCache = rt::Dynamic();
        render::AreaRenderer::packed = rt::make<rt::ArrayObj>();
        read(std::string("<setSpecular normal=\"n.png\" ") + c.attrs + "/>");
        ASSERT_TRUE(testsupport::pumpLoads());
        ASSERT_EQ(render::AreaRenderer::packed->length(), 1);
        const rt::Dynamic record = render::AreaRenderer::packed->get(0);
        EXPECT_DOUBLE_EQ(rt::toNumber(rt::readMember(record, "scale", true)), c.scale);
        auto* source = rt::readMember(record, "specular", true).as<platform::Image>();
        ASSERT_NE(source, nullptr);
        if (std::string(c.attrs).find("no_specular") != std::string::npos) {
            EXPECT_EQ(source, Main::no_specular.get());
            continue;
        }
        read(R"(<image id="again" path="s.png"/>)");
        ASSERT_TRUE(testsupport::pumpLoads());
        auto* again = Main::images->get("again").as<platform::Image>();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again == source, c.sourceStaysCached);
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(MainModelsTest, SpecularWithAMissingImageWarns) {
    read(R"(<setSpecular normal="n.png" specular="gone.png"/>)");
    ASSERT_TRUE(testsupport::pumpLoads());
    EXPECT_EQ(render::AreaRenderer::packed->length(), 0);
    EXPECT_EQ(lines.back(), "WARNING: Unable to set specular for n.png");
}

}  // namespace
}  // namespace game
