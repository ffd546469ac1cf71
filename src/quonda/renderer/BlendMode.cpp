/*
 * Builds the shared blend presets and converts between them and their names. The accessors, the
 * name lookup in both directions and the script registration all go through one set, made on first
 * use. Because parse hands out the shared instances rather than copies, a mode it returns can be
 * named again by toString, which compares addresses.
 */
#include "quonda/renderer/BlendMode.h"
#include "runtime/ClassBuilder.h"

#include <array>
#include <string_view>

namespace quonda::renderer {

struct BlendMode::Presets {
    // Made in this order; toString searches them in the same order.
    rt::Ref<BlendMode> none = rt::make<BlendMode>(1, 2, 1, 2, 0, 0);
    // The codes run colour source, colour target, alpha source, alpha target, then the two
    // operations. This preset and premultipliedAlpha differ only in the colour source, 3 against
    // 1.
    rt::Ref<BlendMode> alpha = rt::make<BlendMode>(3, 5, 1, 5, 0, 0);
    rt::Ref<BlendMode> premultipliedAlpha = rt::make<BlendMode>(1, 5, 1, 5, 0, 0);
    rt::Ref<BlendMode> add = rt::make<BlendMode>(1, 1, 1, 1, 0, 0);
    rt::Ref<BlendMode> multiply = rt::make<BlendMode>(8, 5, 4, 5, 0, 0);
    rt::Ref<BlendMode> screen = rt::make<BlendMode>(1, 9, 1, 5, 0, 0);
    rt::Ref<BlendMode> invert = rt::make<BlendMode>(10, 5, 1, 5, 0, 0);
    rt::Ref<BlendMode> invAlpha = rt::make<BlendMode>(5, 3, 1, 2, 0, 0);
    // max and min use the same four factors as add, so only the two operation codes tell the three
    // apart: 0 for add, 4 here, 3 for min.
    rt::Ref<BlendMode> max = rt::make<BlendMode>(1, 1, 1, 1, 4, 4);
    rt::Ref<BlendMode> min = rt::make<BlendMode>(1, 1, 1, 1, 3, 3);
};

// The function-local static is built by the first call, whichever accessor makes it, so the
// presets don't depend on the order in which static objects of other sources are initialised.
BlendMode::Presets& BlendMode::presets() {
    static Presets p;
    return p;
}

// Like the other accessors, returns the slot itself and not a copy of the reference: assigning
// through it would replace the preset for every later caller.
rt::Ref<BlendMode>& BlendMode::NONE() {
    return presets().none;
}
rt::Ref<BlendMode>& BlendMode::ALPHA() {
    return presets().alpha;
}
rt::Ref<BlendMode>& BlendMode::PREMULTIPLIED_ALPHA() {
    return presets().premultipliedAlpha;
}
rt::Ref<BlendMode>& BlendMode::ADD() {
    return presets().add;
}
rt::Ref<BlendMode>& BlendMode::MULTIPLY() {
    return presets().multiply;
}
rt::Ref<BlendMode>& BlendMode::SCREEN() {
    return presets().screen;
}
rt::Ref<BlendMode>& BlendMode::INVERT() {
    return presets().invert;
}
rt::Ref<BlendMode>& BlendMode::INV_ALPHA() {
    return presets().invAlpha;
}
rt::Ref<BlendMode>& BlendMode::MAX() {
    return presets().max;
}
rt::Ref<BlendMode>& BlendMode::MIN() {
    return presets().min;
}

BlendMode::BlendMode(int32_t srcFactor, int32_t dstFactor, int32_t srcAlpha, int32_t dstAlpha, int32_t op_,
                     int32_t alphaOp)
    : src_factor(srcFactor),
      dst_factor(dstFactor),
      src_alpha(srcAlpha),
      dst_alpha(dstAlpha),
      op(op_),
      alpha_op(alphaOp) {}

// A mode made separately with the codes 1, 1, 1, 1, 0, 0 equals add in effect but not in address,
// so it gets the default string and not "add".
rt::String BlendMode::toString() const {
    const std::array<std::pair<const rt::Ref<BlendMode>*, const char*>, 10> names = {{
        {&NONE(), "none"},
        {&ALPHA(), "alpha"},
        {&PREMULTIPLIED_ALPHA(), "premultiplied_alpha"},
        {&ADD(), "add"},
        {&MULTIPLY(), "multiply"},
        {&SCREEN(), "screen"},
        {&INVERT(), "invert"},
        {&INV_ALPHA(), "inv_alpha"},
        {&MAX(), "max"},
        {&MIN(), "min"},
    }};
    for (const auto& [preset, name] : names) {
        if (preset->get() == this) return rt::String(name);
    }
    return rt::String();
}

// Names are matched exactly, including case. A null name gives the premultiplied preset, and is
// tested first so that no view is taken of it.
rt::Ref<BlendMode> BlendMode::parse(const rt::String& name) {
    if (name.isNull()) return PREMULTIPLIED_ALPHA();
    const std::string_view n = name.view();
    if (n == "add") return ADD();
    if (n == "alpha") return ALPHA();
    if (n == "inv_alpha") return INV_ALPHA();
    if (n == "invert") return INVERT();
    if (n == "max") return MAX();
    if (n == "min") return MIN();
    if (n == "multiply") return MULTIPLY();
    if (n == "none") return NONE();
    if (n == "screen") return SCREEN();
    // Reached by "premultiplied_alpha", which has no test of its own, and equally by an unknown
    // name such as "Add"; a caller can't tell the two apart.
    return PREMULTIPLIED_ALPHA();
}

// Taking the slot addresses here already builds the presets. The addresses stay valid because the
// set is a static that is never moved.
void BlendMode::reflect(rt::ClassBuilder<BlendMode>& c) {
    c.name("com.brellwick.quonda.renderer.BlendMode")
        .ctor<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>()
        .field("src_factor", &BlendMode::src_factor)
        .field("dst_factor", &BlendMode::dst_factor)
        .field("src_alpha", &BlendMode::src_alpha)
        .field("dst_alpha", &BlendMode::dst_alpha)
        .field("op", &BlendMode::op)
        .field("alpha_op", &BlendMode::alpha_op)
        .method("toString", &BlendMode::toString)
        .staticField("NONE", &NONE())
        .staticField("ALPHA", &ALPHA())
        .staticField("PREMULTIPLIED_ALPHA", &PREMULTIPLIED_ALPHA())
        .staticField("ADD", &ADD())
        .staticField("MULTIPLY", &MULTIPLY())
        .staticField("SCREEN", &SCREEN())
        .staticField("INVERT", &INVERT())
        .staticField("INV_ALPHA", &INV_ALPHA())
        .staticField("MAX", &MAX())
        .staticField("MIN", &MIN())
        .staticMethod("parse", &BlendMode::parse);
}

}  // namespace quonda::renderer
