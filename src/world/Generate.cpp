/*
 * Holds one shared list of ramp codes and lets scripts read or replace it.
 */
#include "world/Generate.h"

#include "runtime/ClassBuilder.h"

namespace world {

rt::Ref<rt::ArrayObj>& Generate::RAMPS() {
    // Built on the first call only. Returning a reference to the static lets the property setter
    // swap the list for every later caller.
    static rt::Ref<rt::ArrayObj> ramps = [] {
        std::vector<rt::Dynamic> codes;
        for (int32_t c : {69, 97, 73,  81,  70, 98, 74, 82,  37,  41, 25,  21,  22, 38,
                          42, 26, 101, 105, 89, 85, 86, 102, 106, 90, 100, 104, 88, 84})
            codes.emplace_back(c);
        return rt::makeArray(std::move(codes));
    }();
    return ramps;
}

void Generate::reflect(rt::ClassBuilder<Generate>& c) {
    c.name("world.Generate")
        .noCtor()
        .staticProperty(
            "RAMPS", +[]() { return Generate::RAMPS(); },
            +[](rt::Ref<rt::ArrayObj> list) { Generate::RAMPS() = std::move(list); });
}

}  // namespace world
