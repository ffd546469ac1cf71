// The areas' generation scripts run against a recording grid that stands in for the cell
// operations they call, so that their names, arguments and arithmetic are exercised and what
// they build can be looked at while the engine's own generation operations are still being
// written. The grid knows only materials and ground words: water is what a flood reaches
// sideways and downwards through empty cells, ramps keep their material, and objects are
// recorded where they are put.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "GameDataFixture.h"
#include "platform/Xml.h"
#include "quonda/common/Noise.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/Std.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "quonda/voxels/world/Chunk.h"
#include "render/Atmosphere.h"
#include "render/AtmosphereOptions.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/TypedArray.h"
#include "script/Locals.h"
#include "world/info/AreaInfo.h"
#include "world/info/BaseInfo.h"
#include "world/info/XmlRead.h"

namespace gamedata {
namespace {

constexpr int32_t kCable = 2;
constexpr int32_t kBelt = 4;
constexpr int32_t kFullWater = 7 << 13;

int32_t intArg(rt::Args a, size_t i) {
    const rt::Dynamic& v = rt::argOr(a, i);
    return v.isNumber() ? static_cast<int32_t>(std::floor(v.asNumber())) : 0;
}

double numArg(rt::Args a, size_t i) {
    const rt::Dynamic& v = rt::argOr(a, i);
    return v.isNumber() ? v.asNumber() : 0;
}

struct Placed {
    std::string id;
    double x = 0, y = 0, z = 0;
    bool added = false;
};

// A w x l x h grid of material ids ("" for empty) and ground words.
class RecordingArea {
public:
    RecordingArea(int32_t w, int32_t l, int32_t h)
        : w_(w), l_(l), h_(h), material_(size_t(w) * l * h), ground_(size_t(w) * l * h, 0) {}

    bool inside(int32_t x, int32_t y, int32_t z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < w_ && y < l_ && z < h_;
    }
    const std::string& materialAt(int32_t x, int32_t y, int32_t z) const {
        static const std::string none;
        return inside(x, y, z) ? material_[index(x, y, z)] : none;
    }
    bool solid(int32_t x, int32_t y, int32_t z) const { return !materialAt(x, y, z).empty(); }
    int32_t groundAt(int32_t x, int32_t y, int32_t z) const { return inside(x, y, z) ? ground_[index(x, y, z)] : 0; }

    void set(int32_t x, int32_t y, int32_t z, const std::string& id) {
        if (!inside(x, y, z)) {
            outside.insert(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
            return;
        }
        material_[index(x, y, z)] = id;
        if (!id.empty()) materials.insert(id);
    }
    void setGround(int32_t x, int32_t y, int32_t z, int32_t word) {
        if (inside(x, y, z)) ground_[index(x, y, z)] = word;
    }
    // Water from (x, y, z) into every empty cell it reaches sideways or downwards.
    void flood(int32_t x, int32_t y, int32_t z) {
        std::vector<std::array<int32_t, 3>> stack{{x, y, z}};
        while (!stack.empty()) {
            const auto [cx, cy, cz] = stack.back();
            stack.pop_back();
            if (!inside(cx, cy, cz) || solid(cx, cy, cz) || (groundAt(cx, cy, cz) & kFullWater) == kFullWater) continue;
            ground_[index(cx, cy, cz)] |= kFullWater;
            flooded.push_back({cx, cy, cz});
            for (const auto& [dx, dy, dz] :
                 {std::array<int32_t, 3>{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}})
                stack.push_back({cx + dx, cy + dy, cz + dz});
        }
    }

    std::set<std::string> outside;    // cells written outside the grid
    std::set<std::string> materials;  // every material id written
    std::vector<std::array<int32_t, 3>> flooded;
    std::vector<Placed> objects;
    int rampPasses = 0;

private:
    size_t index(int32_t x, int32_t y, int32_t z) const { return size_t(x) + size_t(y) * w_ + size_t(z) * w_ * l_; }
    int32_t w_, l_, h_;
    std::vector<std::string> material_;
    std::vector<int32_t> ground_;
};

// The names the generation scripts use, over the recording area.
rt::Ref<rt::StringMap> scriptNames(RecordingArea& area, rt::Ref<rt::AnonObj>& self) {
    using rt::Args;
    using rt::Dynamic;
    rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    const auto fn = [](std::function<Dynamic(Args)> f) { return rt::makeFunction(std::move(f)); };
    const auto box = [](Args a, size_t at, const std::function<bool(int32_t, int32_t, int32_t)>& cell) {
        const int32_t w = intArg(a, at), l = intArg(a, at + 1), h = intArg(a, at + 2);
        const int32_t x0 = intArg(a, at + 3), y0 = intArg(a, at + 4), z0 = intArg(a, at + 5);
        for (int32_t z = z0; z < z0 + h; ++z)
            for (int32_t y = y0; y < y0 + l; ++y)
                for (int32_t x = x0; x < x0 + w; ++x)
                    if (!cell(x, y, z)) return false;
        return true;
    };
    auto generate = rt::make<rt::AnonObj>();
    generate->set("setCube", fn([&area, box](Args a) {
                      const std::string id = rt::argToString(rt::argOr(a, 1)).str();
                      box(a, 2, [&](int32_t x, int32_t y, int32_t z) {
                          area.set(x, y, z, id);
                          return true;
                      });
                      return Dynamic();
                  }));
    generate->set("mine", fn([&area, box](Args a) {
                      box(a, 1, [&](int32_t x, int32_t y, int32_t z) {
                          area.set(x, y, z, "");
                          return true;
                      });
                      return Dynamic();
                  }));
    generate->set("isEmpty", fn([&area, box](Args a) {
                      return Dynamic(box(a, 1, [&](int32_t x, int32_t y, int32_t z) { return !area.solid(x, y, z); }));
                  }));
    generate->set("isId", fn([&area](Args a) {
                      return Dynamic(area.materialAt(intArg(a, 2), intArg(a, 3), intArg(a, 4)) ==
                                     rt::argToString(rt::argOr(a, 1)).str());
                  }));
    generate->set("autoFlood", fn([&area](Args a) {
                      area.flood(intArg(a, 1), intArg(a, 2), intArg(a, 3));
                      return Dynamic();
                  }));
    generate->set("autoRamps", fn([&area](Args) {
                      ++area.rampPasses;
                      return Dynamic();
                  }));
    vars->set(rt::String("Generate"), Dynamic(generate));

    self = rt::make<rt::AnonObj>();
    self->set("getGround",
              fn([&area](Args a) { return Dynamic(area.groundAt(intArg(a, 0), intArg(a, 1), intArg(a, 2))); }));
    self->set("setGround", fn([&area](Args a) {
                  area.setGround(intArg(a, 0), intArg(a, 1), intArg(a, 2), intArg(a, 3));
                  return Dynamic();
              }));
    self->set("addGround", fn([&area](Args a) {
                  const int32_t x = intArg(a, 0), y = intArg(a, 1), z = intArg(a, 2);
                  area.setGround(x, y, z, area.groundAt(x, y, z) | intArg(a, 3));
                  return Dynamic();
              }));
    self->set("add", fn([&area](Args a) {
                  rt::Ref<rt::AnonObj> object = rt::argOr(a, 0).asRef<rt::AnonObj>();
                  if (object) area.objects.at(size_t(object->get("index").asInt())).added = true;
                  return Dynamic();
              }));
    vars->set(rt::String("this"), Dynamic(self));
    vars->set(rt::String("state"), Dynamic());

    // A structure definition makes objects that remember where they are put, each knowing
    // its place in the area's list.
    vars->set(rt::String("getStructure"), fn([&area](Args a) {
                  const std::string id = rt::argToString(rt::argOr(a, 0)).str();
                  auto info = rt::make<rt::AnonObj>();
                  info->set("create", rt::makeFunction([&area, id](Args) {
                                area.objects.push_back({id});
                                const int32_t which = int32_t(area.objects.size() - 1);
                                auto object = rt::make<rt::AnonObj>();
                                object->set("setPosition", rt::makeFunction([&area, which](Args p) {
                                                Placed& o = area.objects.at(size_t(which));
                                                o.x = numArg(p, 0), o.y = numArg(p, 1), o.z = numArg(p, 2);
                                                return Dynamic();
                                            }));
                                object->set("index", Dynamic(which));
                                return Dynamic(object);
                            }));
                  return Dynamic(info);
              }));
    vars->set(rt::String("noise"), fn([](Args a) {
                  return Dynamic(quonda::common::Noise::noise(numArg(a, 0), numArg(a, 1), numArg(a, 2)));
              }));
    vars->set(rt::String("fBm"), fn([](Args a) {
                  const int32_t octaves =
                      rt::argOr(a, 3).isNull() ? quonda::common::Noise::DEFAULT_OCTAVES : intArg(a, 3);
                  return Dynamic(quonda::common::Noise::fBm(numArg(a, 0), numArg(a, 1), numArg(a, 2), octaves));
              }));
    vars->set(rt::String("setDir"),
              fn([](Args a) { return Dynamic((intArg(a, 0) & ~0x18) | ((intArg(a, 1) & 3) << 3)); }));
    vars->set(rt::String("CABLE"), Dynamic(kCable));
    vars->set(rt::String("BELT"), Dynamic(kBelt));
    return vars;
}

class GenerationScriptTest : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        int status = -1;
        load(&status);
        ASSERT_EQ(status, 0);
    }
    // Runs the area definition's generation scripts in order; the errors they raise.
    std::vector<std::string> generate(const char* id, RecordingArea& area) {
        rt::Ref<world::BaseInfo> info = world::BaseInfo::find(rt::String("area"), rt::String(id));
        EXPECT_TRUE(info) << id;
        if (!info) return {"no area " + std::string(id)};
        rt::Ref<rt::AnonObj> self;
        const std::vector<rt::Ref<platform::Xml>> scripts = world::XmlRead::children(*info->xml, "generate");
        EXPECT_FALSE(scripts.empty()) << id;
        return run(scripts, scriptNames(area, self));
    }
    // Runs the scripts in order with the given names; the errors they raise.
    static std::vector<std::string> run(const std::vector<rt::Ref<platform::Xml>>& scripts,
                                        const rt::Ref<rt::StringMap>& vars) {
        // Errors inside a script call are printed, not raised: every printed line counts.
        std::vector<std::string> errors;
        quonda::common::TraceOutput::set(rt::makeFunction([&errors](rt::Args a) {
            errors.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        for (const rt::Ref<platform::Xml>& script : scripts) {
            try {
                quonda::eventscript::EventHandler::executeOrThrow(script, rt::String(), vars,
                                                                  rt::make<script::Locals>());
            } catch (const rt::ScriptException& e) {
                errors.push_back(e.printable());
            }
        }
        quonda::common::TraceOutput::pump();
        quonda::common::TraceOutput::set(rt::Dynamic());
        return errors;
    }
    static std::set<std::string> definedMissing(const std::set<std::string>& materials) {
        std::set<std::string> missing;
        for (const std::string& m : materials)
            if (!world::BaseInfo::exists(rt::String("material"), rt::String(m))) missing.insert(m);
        return missing;
    }
};

TEST_F(GenerationScriptTest, TheStartAreaHasItsYardPondSlopesAndPoweredBelt) {
    RecordingArea area(64, 64, 32);
    EXPECT_EQ(generate("start", area), std::vector<std::string>{});
    EXPECT_EQ(area.outside, std::set<std::string>{});
    EXPECT_EQ(definedMissing(area.materials), std::set<std::string>{});
    EXPECT_TRUE(area.materials.count("grass_ramp")) << "some slope is made";
    EXPECT_EQ(area.rampPasses, 1);

    // The campaign's start: two free cells over solid ground.
    EXPECT_TRUE(area.solid(32, 32, 13));
    EXPECT_FALSE(area.solid(32, 32, 14));
    EXPECT_FALSE(area.solid(32, 32, 15));

    // The pond holds water, all of it inside the bowl.
    ASSERT_FALSE(area.flooded.empty());
    for (const auto& [x, y, z] : area.flooded) {
        EXPECT_LT(std::hypot(x - 47, y - 16), 7.0) << x << "," << y << "," << z;
        EXPECT_LE(z, 11);
    }

    // Both structures stand on the ground with a cable in their feed cell on the -x side,
    // and every cable and belt cell is joined to the others on the yard's level.
    ASSERT_EQ(area.objects.size(), 2u);
    for (const Placed& o : area.objects) {
        const int32_t x = int32_t(std::floor(o.x)), y = int32_t(std::floor(o.y)), z = int32_t(std::floor(o.z));
        EXPECT_TRUE(o.added) << o.id;
        EXPECT_TRUE(world::BaseInfo::exists(rt::String("structure"), rt::String(o.id))) << o.id;
        EXPECT_FALSE(area.solid(x, y, z)) << o.id;
        EXPECT_TRUE(area.solid(x, y, z - 1)) << o.id;
        EXPECT_TRUE(area.groundAt(x - 1, y, z) & kCable) << o.id;
    }
    std::set<std::pair<int32_t, int32_t>> network, reached;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            if (area.groundAt(x, y, 14) & (kCable | kBelt)) network.insert({x, y});
    ASSERT_FALSE(network.empty());
    std::vector<std::pair<int32_t, int32_t>> todo{*network.begin()};
    while (!todo.empty()) {
        const auto cell = todo.back();
        todo.pop_back();
        if (!network.count(cell) || !reached.insert(cell).second) continue;
        for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
            todo.push_back({cell.first + dx, cell.second + dy});
    }
    EXPECT_EQ(reached, network);
    int belts = 0;
    for (const auto& [x, y] : network)
        if (area.groundAt(x, y, 14) & kBelt) {
            ++belts;
            EXPECT_FALSE(area.solid(x, y, 14));
            EXPECT_TRUE(area.solid(x, y, 13));
        }
    EXPECT_GE(belts, 2);
}

TEST_F(GenerationScriptTest, TheTitleAreaKeepsItsPoolInItsBasin) {
    RecordingArea area(32, 32, 16);
    EXPECT_EQ(generate("title", area), std::vector<std::string>{});
    EXPECT_EQ(area.outside, std::set<std::string>{});
    EXPECT_EQ(definedMissing(area.materials), std::set<std::string>{});
    ASSERT_FALSE(area.flooded.empty());
    for (const auto& [x, y, z] : area.flooded) {
        EXPECT_TRUE(x >= 17 && x < 21 && y >= 12 && y < 16) << x << "," << y << "," << z;
        EXPECT_TRUE(area.solid(x, y, 2));
    }
}

// The title entry's definition and the area definition it shows, which has a sky.
class TitleTest : public GenerationScriptTest {
protected:
    void SetUp() override {
        GenerationScriptTest::SetUp();
        const rt::Dynamic title = quonda::data::ModHandler::getData(rt::String("title"), rt::String("default"), false);
        ASSERT_FALSE(title.isNull());
        xml = rt::readMember(title, "xml", false).asRef<quonda::eventscript::IXml>();
        ASSERT_TRUE(xml);
        area = rt::Ref<world::AreaInfo>(dynamic_cast<world::AreaInfo*>(
            world::BaseInfo::find(rt::String("area"), xml->get(rt::String("area"))).get()));
        ASSERT_TRUE(area);
        ASSERT_TRUE(area->atmosphere);
    }
    // The sky's clock when the title shows.
    double startTime() const {
        const rt::String start = xml->get(rt::String("start_time"));
        return start.isNull() ? 0.0 : quonda::eventscript::Std::parseFloat(start);
    }
    rt::Ref<quonda::eventscript::IXml> xml;
    rt::Ref<world::AreaInfo> area;
};

// The title's background is its area seen from where the resize script puts the camera, at
// the title's start time: the camera has to stand inside the area (the chunk walk enters no
// chunk from outside it) and the sun has to light the island, not the moon.
TEST_F(TitleTest, TheTitleSeesItsIslandByDayFromInsideTheArea) {
    std::vector<std::array<double, 6>> looks;
    auto camera = rt::make<rt::AnonObj>();
    camera->set(
        "lookTo", rt::makeFunction([&looks](rt::Args a) {
            looks.push_back({numArg(a, 0), numArg(a, 1), numArg(a, 2), numArg(a, 3), numArg(a, 4), numArg(a, 5)});
            return rt::Dynamic();
        }));
    rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    vars->set(rt::String("camera"), rt::Dynamic(camera));
    for (const rt::Ref<platform::Xml>& resize : world::XmlRead::children(*xml, "resize"))
        for (const rt::Ref<platform::Xml>& script : world::XmlRead::children(*resize, "script"))
            quonda::eventscript::EventHandler::executeOrThrow(script, rt::String(), vars, rt::make<script::Locals>());
    ASSERT_EQ(looks.size(), 1u);
    // The definition counts its sides in chunks.
    const auto inside = [this](double x, double y, double z) {
        constexpr int32_t n = quonda::voxels::world::Chunk::SIZE;
        return x >= 0 && y >= 0 && z >= 0 && x < area->width * n && y < area->height * n && z < area->depth * n;
    };
    const auto [x, y, z, tx, ty, tz] = looks[0];
    EXPECT_TRUE(inside(x, y, z)) << x << "," << y << "," << z;
    EXPECT_TRUE(inside(tx, ty, tz)) << tx << "," << ty << "," << tz;

    auto sky = rt::make<render::Atmosphere>(area->atmosphere, startTime());
    EXPECT_GT(sky->lightDir_->z, 0.5);
    EXPECT_GT(sky->l_diffshadow, 0.2) << "the moon lights the title";
}

// The title area's init script sets its sky's colours: the sky toward the horizon and below
// it (the first entry of the scatter table times the scatter colour) is blue, not white,
// while the island keeps the sunlight and sky light of the default colours.
TEST_F(TitleTest, TheNoonSkyIsBlueToTheHorizonAndTheIslandLitAsByDefault) {
    auto plain = rt::make<render::Atmosphere>(area->atmosphere, startTime());
    auto sky = rt::make<render::Atmosphere>(area->atmosphere, startTime());

    auto self = rt::make<rt::AnonObj>();
    self->set("atmosphere", rt::Dynamic(sky));
    rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    vars->set(rt::String("this"), rt::Dynamic(self));
    std::vector<rt::Ref<platform::Xml>> scripts;
    for (const rt::Ref<platform::Xml>& init : world::XmlRead::children(*area->xml, "init"))
        for (const rt::Ref<platform::Xml>& script : world::XmlRead::children(*init, "script"))
            scripts.push_back(script);
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(run(scripts, vars), std::vector<std::string>{});

    // The script's own update has left its scatter colour as the one the sky is drawn with.
    const auto& table = render::Atmosphere::scatterCoeff->data;
    const render::Atmosphere::Point& c = *render::Atmosphere::scatterCol;
    const double horizon[] = {table[0] * c.x, table[1] * c.y, table[2] * c.z};
    EXPECT_LT(horizon[0], 0.8);
    EXPECT_LT(horizon[0], horizon[1]);
    EXPECT_LT(horizon[1], horizon[2]);
    EXPECT_GT(table[511 * 3 + 2] * c.z, 0.4) << "the sky overhead is not dark";

    const render::Atmosphere::Vec3* lit[][2] = {{plain->lightColor.get(), sky->lightColor.get()},
                                                {plain->skyColor.get(), sky->skyColor.get()}};
    for (const auto& [before, after] : lit) {
        EXPECT_NEAR(after->x, before->x, 0.01);
        EXPECT_NEAR(after->y, before->y, 0.01);
        EXPECT_NEAR(after->z, before->z, 0.01);
    }
}

}  // namespace
}  // namespace gamedata
