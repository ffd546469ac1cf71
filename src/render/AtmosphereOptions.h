#pragma once

#include <cstdint>

#include "quonda/eventscript/IXml.h"
#include "runtime/Class.h"

namespace quonda::renderer {
class Point;
}

namespace render {

// The sky parameters of an area, read once from its atmosphere element: calendar and place
// (angles given in degrees, kept in radians), sprite sizes, the moon's colour and the sun,
// moon and star images, which load through the image cache and stay null until they come.
class AtmosphereOptions : public rt::RefObj {
    RT_CLASS(AtmosphereOptions)
public:
    rt::Dynamic sun;
    rt::Dynamic moon;
    rt::Dynamic stars;
    double days_in_year = 365.242;
    double axial_tilt = 0;
    double latitude = 0;
    double longitude = 0;
    double sun_size = 40;
    double moon_size = 6;
    rt::Ref<quonda::renderer::Point> moon_color;
    double moon_orbit = 27.321661;

    // Without an element every field takes its default.
    explicit AtmosphereOptions(const rt::Ref<quonda::eventscript::IXml>& xml = nullptr);

    // The longest leading decimal number of the text; 0 when there is none.
    static double leadingNumber(const rt::String& text);
    // The longest leading run of hexadecimal digits, wrapped to 32 bits; 0 when none.
    static uint32_t leadingHex(const rt::String& text);
};

}  // namespace render
