#pragma once

#include <cstdint>

#include "quonda/IXml.h"
#include "runtime/Class.h"

namespace render {

// The sky parameters of an area, read from its atmosphere element; the sun, moon and star
// images load through the image cache.
class AtmosphereOptions : public rt::RefObj {
    RT_CLASS(AtmosphereOptions)
public:
    double days_in_year = 0;
    double axial_tilt = 0;
    double latitude = 0;
    double longitude = 0;
    double sun_size = 0;
    double moon_size = 0;
    double moon_orbit = 0;
    int32_t moon_color = 0;
    rt::Dynamic sun;
    rt::Dynamic moon;
    rt::Dynamic stars;

    explicit AtmosphereOptions(const rt::Ref<quonda::IXml>& xml = nullptr);
};

}  // namespace render
