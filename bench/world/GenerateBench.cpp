// Generation of a game-size area the way area definitions do it: a script calls `Generate` by
// name to lay a 128 x 128 x 64 area from noise (stone with an ore overlay, terrain columns of
// stone, dirt and grass, slopes turned into ramps, a lake bowl flooded from its middle). The
// chunks are not meshed.

#include <benchmark/benchmark.h>

#include <string>

#include "WorldClasses.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Register.h"
#include "runtime/StringMap.h"
#include "script/InterpClasses.h"
#include "script/Register.h"
#include "world/area/Area.h"
#include "world/info/BaseInfo.h"
#include "world/info/MaterialInfo.h"

namespace {

using quonda::voxels::world::Materials;

// Each column is stacked from its height h, the first empty cell: for h = 26, stone fills z 8 to
// 22, dirt 23 and 24, and the top goes at 25. The clamp to 14..40 carries the later steps: tops
// lie at 13 to 39, inside the 28 layers from 13 given to `autoRamps`, and `h - floor` stays at
// least 1, since the lake floor is never above 13. At the lake's middle d = 0, so the floor is 13
// - floor(5.075) = 8, with sand at 7. `heights` is filled row by row, hence the index x + y *
// size.
const char* const kGenerateScript = R"(
var size = 128;
// Bedrock: eight cells of stone, the lowest-noise tenth of its columns carrying ore.
Generate.setCubeRandomOverlay(area, "stone", "ore", 0.1, size, size, 4, 0, 0, 0, 0.3, 17.25, 2);
// Surface heights (the first empty cell of each column) from fractal noise, 14 to 40.
var heights = [];
for (y in 0...size) {
  for (x in 0...size) {
    var h = 26 + Math.round(Noise.fBm(x * 0.03, y * 0.03, 3.7, 4) * 18);
    if (h < 14) h = 14;
    if (h > 40) h = 40;
    heights.push(h);
  }
}
// Columns: stone, two cells of dirt, grass on top; a top beside a column one lower is a slope.
for (y in 0...size) {
  for (x in 0...size) {
    var i = x + y * size;
    var h = heights[i];
    Generate.setCube(area, "stone", 1, 1, h - 11, x, y, 8);
    Generate.setCube(area, "dirt", 1, 1, 2, x, y, h - 3);
    var slope = x > 0 && heights[i - 1] == h - 1 || x < size - 1 && heights[i + 1] == h - 1
        || y > 0 && heights[i - size] == h - 1 || y < size - 1 && heights[i + size] == h - 1;
    Generate.setCube(area, slope ? "grass_ramp" : "grass", 1, 1, 1, x, y, h - 1);
  }
}
Generate.autoRamps(area, size, size, 28, 0, 0, 13);
// The lake: a bowl up to 5 cells deep around (64, 64), its rim solid up to the water line 13,
// sand on its floor, flooded from its middle.
var cx = 64;
var cy = 64;
var r = 14.5;
for (y in (cx - 15)...(cx + 16)) {
  for (x in (cy - 15)...(cy + 16)) {
    var d = Math.sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    if (d >= r) continue;
    var floor = 13 - Math.floor((r - d) * 0.35);
    var h = heights[x + y * size];
    Generate.mine(area, 1, 1, h - floor, x, y, floor);
    Generate.setCube(area, "sand", 1, 1, 1, x, y, floor - 1, null, 0, true);
  }
}
Generate.autoFlood(area, cx, cy, 13);
)";

// Wraps the root element of `text` in a path view, makes the record from it, then loads that
// record as a second step. The text needs a root element, because the view is built on
// `firstElement()`.
rt::Ref<world::MaterialInfo> defineMaterial(const std::string& text) {
    auto view =
        rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(text)->firstElement(), rt::String("data/core/"));
    auto m = world::BaseInfo::create<world::MaterialInfo>(view);
    world::BaseInfo::loadInfo(m);
    return m;
}

// Runs again each time the library calls the benchmark function, which it may do several times to
// settle the iteration count, so both resets come before the materials are defined anew.
void generationSetUp() {
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    platform::registerClasses();
    quonda::registerClasses();
    worldbench::registerWorldClasses();
    world::BaseInfo::reset();
    Materials::reset();
    // These six ids are the material names the script passes to `Generate`; renaming one means
    // changing both places.
    for (const char* text : {R"(<material id="stone" texture="s"/>)", R"(<material id="dirt" texture="d"/>)",
                             R"(<material id="grass" texture="d" top="g"/>)",
                             R"(<material id="grass_ramp" texture="d" top="g" ramp="true"/>)",
                             R"(<material id="sand" texture="a"/>)", R"(<material id="ore" texture="o"/>)"})
        defineMaterial(text);
}

// An unregistered name gives an empty value instead of a null dereference, so call this only after
// generationSetUp has registered the classes.
rt::Dynamic classValue(const char* name) {
    const rt::ClassInfo* c = rt::ClassRegistry::find(name);
    return c ? c->classValue() : rt::Dynamic();
}

void BM_GenerateAreaFromNoise(benchmark::State& state) {
    generationSetUp();
    // Parsed once ahead of the loop, so the timing covers interpreting the script but not parsing
    // it.
    const auto script =
        quonda::eventscript::EventHandler::parseString(rt::String(kGenerateScript), rt::String("bench"), 1);
    bool counted = false;
    for (auto _ : state) {
        state.PauseTiming();
        // 8 x 8 x 4 chunks of 16 cells make the 128 x 128 x 64 area. Each pass gets a new one
        // because the script writes into it.
        auto area = rt::make<world::Area>(8, 8, 4);
        auto vars = quonda::eventscript::EventHandler::createVariables();
        // The keys must match the identifiers the script uses for the area and the two classes.
        vars->set("area", rt::Dynamic(area));
        vars->set("Generate", classValue("world.Generate"));
        vars->set("Noise", classValue("com.brellwick.quonda.common.Noise"));
        state.ResumeTiming();
        quonda::eventscript::EventHandler::interpret(script, vars, nullptr);
        state.PauseTiming();
        // The count visits 1,048,576 cells, so it runs on the first pass only and with the clock
        // paused.
        if (!counted) {
            counted = true;
            int64_t cells = 0;  // solid or wet, to show the script did its work
            // The `||` yields one bool, so a cell that is both solid and wet adds 1, not 2.
            for (int32_t z = 0; z < 64; ++z)
                for (int32_t y = 0; y < 128; ++y)
                    for (int32_t x = 0; x < 128; ++x) cells += area->getIndex(x, y, z) != 0 || area->hasWater(x, y, z);
            state.counters["cells"] = double(cells);
        }
        area = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateAreaFromNoise)->Unit(benchmark::kMillisecond);

}  // namespace
