// Skins over the fake platform: a drawable factory handing out the drawable it keeps for a
// size, and a full-screen (1920 x 1080) nine-slice of 16-pixel cells made fresh, its centre
// stretched or repeated (about 7,800 pieces). Targets (Release): a kept size in 50 ns; a
// fresh stretched picture in 20 us, a repeated one in 2 ms.
#include <benchmark/benchmark.h>

#include "UiBenchWorld.h"
#include "platform/Image.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/tile/Register.h"
#include "quonda/ui/StretchDrawableFactory.h"

namespace uibench {
namespace {

// A 48 x 48 sheet cut into nine 16-pixel cells, the middle one the centre; the skins draw through the tile builder, found by name.
rt::Ref<ui::StretchDrawableFactory> nineSlice(int32_t repeat) {
    tile::registerClasses();
    auto box = [](double x, double y, double w, double h) { return rt::make<display::Rectangle2D>(x, y, w, h); };
    return rt::make<ui::StretchDrawableFactory>(rt::Dynamic(platform::Image::create(48, 48)), box(0, 0, 48, 48).get(),
                                                box(0, 0, 48, 48).get(), box(16, 16, 16, 16).get(), repeat);
}

void BM_SkinCreateOfAKeptSize(benchmark::State& state) {
    UiWorld world;
    auto skin = nineSlice(0);
    skin->create(300, 200);
    for (auto _ : state) benchmark::DoNotOptimize(skin->create(300, 200));
}
BENCHMARK(BM_SkinCreateOfAKeptSize);

// Arg 0: the centre stretched; arg 1: repeated.
void BM_SkinFullScreenMadeFresh(benchmark::State& state) {
    UiWorld world;
    auto skin = nineSlice(state.range(0) != 0 ? ui::StretchDrawableFactory::CENTER : 0);
    for (auto _ : state) benchmark::DoNotOptimize(skin->makeDrawable(1920, 1080));
}
BENCHMARK(BM_SkinFullScreenMadeFresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace uibench
