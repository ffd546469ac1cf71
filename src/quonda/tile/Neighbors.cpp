/*
 * Converts grid neighbours to bit masks in two ways: loadMask reads a comma-separated list of
 * names through two parallel tables, and get asks a callback about the cells around a position.
 * The tables are shared by the whole process. initStatics fills them, either at registration or on
 * demand from loadMask, and scripts may replace them afterwards.
 */
#include "quonda/tile/Neighbors.h"

#include <string_view>

#include "runtime/ArrayBase.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Values.h"

namespace quonda::tile {

rt::Dynamic& Neighbors::neighbor_names = *new rt::Dynamic();
rt::Dynamic& Neighbors::neighbor_values = *new rt::Dynamic();

void Neighbors::initStatics() {
    // One table that is already set is enough to stop here, so a replacement made by a script is
    // not overwritten. Only when both are null are they built again.
    if (!neighbor_names.isNull() || !neighbor_values.isNull()) return;
    auto names = rt::make<rt::ArrayObj>();
    auto values = rt::make<rt::ArrayObj>();
    const std::pair<const char*, int32_t> table[] = {
        {"left", LEFT},
        {"right", RIGHT},
        {"top", TOP},
        {"bottom", BOTTOM},
        {"topleft", TOPLEFT},
        {"topright", TOPRIGHT},
        {"bottomleft", BOTTOMLEFT},
        {"bottomright", BOTTOMRIGHT},
        {"center", CENTER},
    };
    for (const auto& [n, v] : table) {
        names->items.push_back(rt::Dynamic(rt::String(n)));
        values->items.push_back(rt::Dynamic(v));
    }
    neighbor_names = rt::Dynamic(names);
    neighbor_values = rt::Dynamic(values);
}

int32_t Neighbors::loadMask(const rt::String& list) {
    if (list.isNull()) return ALL;
    initStatics();
    const auto* names = neighbor_names.as<rt::ArrayBase>();
    const auto* values = neighbor_values.as<rt::ArrayBase>();
    int32_t mask = 0;
    std::string_view rest = list.view();
    for (;;) {
        const size_t comma = rest.find(',');
        // Without a comma the piece runs to the end of the text. An empty list is thus a single
        // empty piece, which matches none of the built-in names and gives 0, not ALL.
        const std::string_view piece = rest.substr(0, comma);
        for (int32_t i = 0; names && i < names->length(); ++i) {
            const rt::Dynamic n = names->get(i);
            if (!n.isString() || rt::toText(n).view() != piece) continue;
            // "left,top" gives 1 | 4 = 5. A name without a value at its position adds nothing, and
            // with repeated names the first one decides.
            if (values && i < values->length() && !values->get(i).isNull()) mask |= rt::toInt(values->get(i));
            break;
        }
        if (comma == std::string_view::npos) return mask;
        rest.remove_prefix(comma + 1);
    }
}

int32_t Neighbors::get(const rt::Dynamic& context, int32_t x, int32_t y, int32_t z, const rt::Dynamic& test) {
    // Step i has to match the constant 1 << i: step 4 is (-1, -1) and sets 16, TOPLEFT. CENTER has
    // no step, so the result stays within 0 to 255.
    static constexpr int32_t kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    int32_t mask = 0;
    for (int32_t i = 0; i < 8; ++i) {
        const rt::Dynamic r = rt::call(test, {context, rt::Dynamic(rt::wrapAdd(x, kSteps[i][0])),
                                              rt::Dynamic(rt::wrapAdd(y, kSteps[i][1])), rt::Dynamic(z)});
        // true counts as 1; a fraction such as 0.5 truncates to 0.
        const bool holds = r.isBool() ? r.asBool() : (!r.isNull() && rt::toInt(r) != 0);
        if (holds) mask |= 1 << i;
    }
    return mask;
}

void Neighbors::reflect(rt::ClassBuilder<Neighbors>& c) {
    c.name("com.brellwick.quonda.tile.Neighbors")
        .noCtor()
        .constant("LEFT", rt::Dynamic(LEFT))
        .constant("RIGHT", rt::Dynamic(RIGHT))
        .constant("TOP", rt::Dynamic(TOP))
        .constant("BOTTOM", rt::Dynamic(BOTTOM))
        .constant("TOPLEFT", rt::Dynamic(TOPLEFT))
        .constant("TOPRIGHT", rt::Dynamic(TOPRIGHT))
        .constant("BOTTOMLEFT", rt::Dynamic(BOTTOMLEFT))
        .constant("BOTTOMRIGHT", rt::Dynamic(BOTTOMRIGHT))
        .constant("CENTER", rt::Dynamic(CENTER))
        .constant("ALL", rt::Dynamic(ALL))
        .staticField("neighbor_names", &Neighbors::neighbor_names)
        .staticField("neighbor_values", &Neighbors::neighbor_values)
        .staticMethod("loadMask", &Neighbors::loadMask)
        .staticMethod("get", &Neighbors::get);
}

}  // namespace quonda::tile
