#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace quonda::renderer {

// An RGBA colour with channels as numbers, nominally 0..1 but never clamped. The named
// presets are shared mutable instances: changing one changes it for every user.
class Color : public rt::RefObj {
    RT_CLASS(Color)
public:
    double r = 0, g = 0, b = 0, a = 1;

    explicit Color(double r = 0, double g = 0, double b = 0, double a = 1);

    void set(double r = 0, double g = 0, double b = 0, double a = 1);
    void copy(const Color* o);
    rt::Ref<Color> clone() const;
    int32_t toInt(bool withAlpha = true) const;
    void setInt(int32_t value, bool withAlpha = true);
    Color* mult(const Color* o);
    Color* mul(double s);
    double luminance() const;
    bool equals(const Color* o) const;
    rt::String toString() const;

    static rt::Ref<Color> fromInt(int32_t value, bool withAlpha = true, double scale = 1);
    static rt::Ref<Color> interp(const Color* a, const Color* b, double t, Color* out = nullptr);

    // The presets, made on first use; scripts may replace them by name.
    static rt::Ref<Color>& WHITE();
    static rt::Ref<Color>& BLACK();
    static rt::Ref<Color>& GRAY();
    static rt::Ref<Color>& LIGHT_GRAY();
    static rt::Ref<Color>& DARK_GRAY();
    static rt::Ref<Color>& RED();
    static rt::Ref<Color>& YELLOW();
    static rt::Ref<Color>& GREEN();
    static rt::Ref<Color>& CYAN();
    static rt::Ref<Color>& BLUE();
    static rt::Ref<Color>& MAGENTA();
    static rt::Ref<Color>& TRANSPARENT();

private:
    struct Presets;
    static Presets& presets();
};

}  // namespace quonda::renderer
