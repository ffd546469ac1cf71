/*
 * Keeps an RGBA colour as four doubles and converts it to and from one packed 32-bit integer with
 * alpha in the top byte, then red, green and blue. Packing rounds a channel to a byte and
 * unpacking divides the byte by 255, so a round trip can shift a value slightly. The changing
 * methods work in place, while clone and fromInt hand back new objects. The named presets sit in
 * one function-local static, and reflect gives scripts the addresses of those same references.
 */
#include "quonda/renderer/Color.h"

#include <cmath>
#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::renderer {

namespace {

// floor(channel * 255 + 0.5) as an integer; out-of-range channels keep their low bits.
inline uint32_t channelByte(double channel) {
    // Wraps rather than saturates: 0.5 gives 128 and 1 gives 255, but 1.5 gives 383, whose low
    // byte is 127. Clamp beforehand if a bright colour must stay bright.
    return static_cast<uint32_t>(rt::truncateToInt32(std::floor(channel * 255 + 0.5))) & 255u;
}

}  // namespace

struct Color::Presets {
    rt::Ref<Color> white = rt::make<Color>(1, 1, 1, 1);
    rt::Ref<Color> black = rt::make<Color>(0, 0, 0, 1);
    rt::Ref<Color> gray = rt::make<Color>(0.5, 0.5, 0.5, 1);
    rt::Ref<Color> lightGray = rt::make<Color>(0.75, 0.75, 0.75, 1);
    rt::Ref<Color> darkGray = rt::make<Color>(0.25, 0.25, 0.25, 1);
    rt::Ref<Color> red = rt::make<Color>(1, 0, 0, 1);
    rt::Ref<Color> yellow = rt::make<Color>(1, 1, 0, 1);
    rt::Ref<Color> green = rt::make<Color>(0, 1, 0, 1);
    rt::Ref<Color> cyan = rt::make<Color>(0, 1, 1, 1);
    rt::Ref<Color> blue = rt::make<Color>(0, 0, 1, 1);
    rt::Ref<Color> magenta = rt::make<Color>(1, 0, 1, 1);
    rt::Ref<Color> transparent = rt::make<Color>(0, 0, 0, 0);
};

Color::Presets& Color::presets() {
    // Built by the first call instead of at program load, so no other static initialiser can see
    // the presets half made.
    static Presets p;
    return p;
}

// The reference is to the stored Ref itself, so assigning through it rebinds the preset for later
// callers. A Ref taken earlier keeps pointing at the old colour.
rt::Ref<Color>& Color::WHITE() {
    return presets().white;
}
rt::Ref<Color>& Color::BLACK() {
    return presets().black;
}
rt::Ref<Color>& Color::GRAY() {
    return presets().gray;
}
rt::Ref<Color>& Color::LIGHT_GRAY() {
    return presets().lightGray;
}
rt::Ref<Color>& Color::DARK_GRAY() {
    return presets().darkGray;
}
rt::Ref<Color>& Color::RED() {
    return presets().red;
}
rt::Ref<Color>& Color::YELLOW() {
    return presets().yellow;
}
rt::Ref<Color>& Color::GREEN() {
    return presets().green;
}
rt::Ref<Color>& Color::CYAN() {
    return presets().cyan;
}
rt::Ref<Color>& Color::BLUE() {
    return presets().blue;
}
rt::Ref<Color>& Color::MAGENTA() {
    return presets().magenta;
}
rt::Ref<Color>& Color::TRANSPARENT() {
    return presets().transparent;
}

Color::Color(double r_, double g_, double b_, double a_) : r(r_), g(g_), b(b_), a(a_) {}

void Color::set(double r_, double g_, double b_, double a_) {
    r = r_;
    g = g_;
    b = b_;
    a = a_;
}

void Color::copy(const Color* o) {
    rt::checkNotNull(o);
    r = o->r;
    g = o->g;
    b = o->b;
    a = o->a;
}

rt::Ref<Color> Color::clone() const {
    return rt::make<Color>(r, g, b, a);
}

int32_t Color::toInt(bool withAlpha) const {
    // Red 1, green 0.5 and blue 0 give 0xFF8000. The work is done unsigned so that alpha can be
    // shifted into the top bit.
    uint32_t result = (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
    // Without alpha the top byte stays 0, not 255. With alpha 1 the example becomes 0xFFFF8000,
    // which is -32768 as the signed result.
    if (withAlpha) result |= channelByte(a) << 24;
    return static_cast<int32_t>(result);
}

void Color::setInt(int32_t value, bool withAlpha) {
    const uint32_t v = static_cast<uint32_t>(value);
    r = static_cast<double>((v >> 16) & 255u) / 255;
    g = static_cast<double>((v >> 8) & 255u) / 255;
    b = static_cast<double>(v & 255u) / 255;
    // Without alpha the colour becomes opaque; its previous alpha is not kept.
    a = withAlpha ? static_cast<double>((v >> 24) & 255u) / 255 : 1;
}

Color* Color::mult(const Color* o) {
    rt::checkNotNull(o);
    // Each line reads just the channel it writes, so passing this colour as its own factor squares
    // the channels correctly.
    r = r * o->r;
    g = g * o->g;
    b = b * o->b;
    a = a * o->a;
    return this;
}

Color* Color::mul(double s) {
    // Alpha is left alone here, unlike in mult, so this changes brightness without changing
    // opacity.
    r = r * s;
    g = g * s;
    b = b * s;
    return this;
}

double Color::luminance() const {
    // The weights add up to 1, so white gives 1 and pure red 0.299. Alpha plays no part.
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

bool Color::equals(const Color* o) const {
    rt::checkNotNull(o);
    // Exact comparison with no tolerance: 0.5 sent through toInt and setInt returns as 128/255,
    // about 0.502, and no longer matches. A NaN channel makes a colour unequal even to itself.
    return r == o->r && g == o->g && b == o->b && a == o->a;
}

rt::String Color::toString() const {
    std::string s = "Color [";
    s += rt::numberText(r);
    s += ',';
    s += rt::numberText(g);
    s += ',';
    s += rt::numberText(b);
    s += ',';
    s += rt::numberText(a);
    s += ']';
    return rt::String(s);
}

rt::Ref<Color> Color::fromInt(int32_t value, bool withAlpha, double scale) {
    const uint32_t v = static_cast<uint32_t>(value);
    const double alpha = withAlpha ? static_cast<double>((v >> 24) & 255u) / 255 : 1;
    // The scale reaches red, green and blue but not alpha, and may push them past 1: a byte of 255
    // with scale 2 gives 2.
    return rt::make<Color>(static_cast<double>((v >> 16) & 255u) / 255 * scale,
                           static_cast<double>((v >> 8) & 255u) / 255 * scale,
                           static_cast<double>(v & 255u) / 255 * scale, alpha);
}

rt::Ref<Color> Color::interp(const Color* a, const Color* b, double t, Color* out) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    // The four blends are finished before anything is stored, so out may be the same object as
    // either input. A t of 0.25 between 0 and 1 gives 0.25; t outside 0..1 extrapolates.
    const double ir = (1 - t) * a->r + t * b->r;
    const double ig = (1 - t) * a->g + t * b->g;
    const double ib = (1 - t) * a->b + t * b->b;
    const double ia = (1 - t) * a->a + t * b->a;
    if (!out) return rt::make<Color>(ir, ig, ib, ia);
    out->set(ir, ig, ib, ia);
    return rt::Ref<Color>(out);
}

void Color::reflect(rt::ClassBuilder<Color>& c) {
    // Default arguments are not part of a member pointer's type, so they are repeated here and
    // must be kept in step with the header. The empty factory makes alpha 0, whereas the C++
    // default is 1.
    c.name("com.brellwick.quonda.renderer.Color")
        .ctor<double, double, double, double>({1.0})
        .emptyFactory([] { return rt::make<Color>(0, 0, 0, 0); })
        .field("r", &Color::r)
        .field("g", &Color::g)
        .field("b", &Color::b)
        .field("a", &Color::a)
        .method("set", &Color::set, {1.0})
        .method("copy", &Color::copy)
        .method("clone", &Color::clone)
        .method("toInt", &Color::toInt, {true})
        .method("setInt", &Color::setInt, {true})
        .method("mult", &Color::mult)
        .method("mul", &Color::mul)
        .method("luminance", &Color::luminance)
        .method("equals", &Color::equals)
        .method("toString", &Color::toString)
        .staticMethod("fromInt", &Color::fromInt, {true, 1.0})
        .staticMethod("interp", &Color::interp)
        .staticField("WHITE", &WHITE())
        .staticField("BLACK", &BLACK())
        .staticField("GRAY", &GRAY())
        .staticField("LIGHT_GRAY", &LIGHT_GRAY())
        .staticField("DARK_GRAY", &DARK_GRAY())
        .staticField("RED", &RED())
        .staticField("YELLOW", &YELLOW())
        .staticField("GREEN", &GREEN())
        .staticField("CYAN", &CYAN())
        .staticField("BLUE", &BLUE())
        .staticField("MAGENTA", &MAGENTA())
        .staticField("TRANSPARENT", &TRANSPARENT());
}

}  // namespace quonda::renderer
