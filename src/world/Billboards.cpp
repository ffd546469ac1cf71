#include "world/Billboards.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"
#include "runtime/Scratch.h"

namespace world {

Billboards::Billboards() : filed(rt::make<rt::ArrayObj>()) {}

void Billboards::add(const rt::Dynamic& particle, int32_t) {
    // The list is a field scripts can clear: one is made again for the next billboard.
    if (!particle.isNull()) rt::scratch(filed).items.push_back(particle);
}

void Billboards::move(const rt::Dynamic&, int32_t, double, double, double) {
    ++moves;
}

void Billboards::remove(const rt::Dynamic& particle, int32_t, double, double, double) {
    if (!filed) return;  // a cleared list files nothing
    auto& items = filed->items;
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const rt::Dynamic& d) { return d.asObject() == particle.asObject(); });
    if (it != items.end()) items.erase(it);
}

void Billboards::reflect(rt::ClassBuilder<Billboards>& c) {
    c.name("world.Billboards")
        .ctor<>()
        .field("filed", &Billboards::filed)
        .field("moves", &Billboards::moves)
        .method("add", &Billboards::add)
        .method("move", &Billboards::move)
        .method("remove", &Billboards::remove);
}

}  // namespace world
