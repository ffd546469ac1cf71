#include "render/AtmosphereOptions.h"

#include "quonda/EventHandler.h"
#include "quonda/ModHandler.h"
#include "quonda/common/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace render {

namespace {

double number(quonda::IXml& x, const char* name) {
    return quonda::EventHandler::parseFloat(x.get(rt::String(name)));
}

// Loads the image the attribute names into the slot, which holds it once it arrives.
void loadInto(const rt::Ref<AtmosphereOptions>& self, quonda::IXml& x, const char* name,
              rt::Dynamic AtmosphereOptions::*slot) {
    const rt::String n = x.get(rt::String(name));
    if (n.isNull()) return;
    const rt::String path = quonda::ModHandler::getResource(x.getPathForAttr(rt::String(name)), n);
    quonda::common::Assets::loadImageCached(path, rt::makeFunction(
                                                      [self, slot](rt::Args a) {
                                                          (*self).*slot = a.size() > 0 ? a[0] : rt::Dynamic();
                                                          return rt::Dynamic();
                                                      },
                                                      1));
}

}  // namespace

AtmosphereOptions::AtmosphereOptions(const rt::Ref<quonda::IXml>& xml) {
    if (!xml) return;
    quonda::IXml& x = *xml;
    days_in_year = number(x, "days_in_year");
    axial_tilt = number(x, "axial_tilt");
    latitude = number(x, "latitude");
    longitude = number(x, "longitude");
    sun_size = number(x, "sun_size");
    moon_size = number(x, "moon_size");
    moon_orbit = number(x, "moon_orbit");
    const rt::String colour = x.get(rt::String("moon_color"));
    if (!colour.isNull()) moon_color = quonda::EventHandler::parseInt(rt::String("0x" + colour.str()));
    // The callbacks hold the options only until their image arrives.
    rt::Ref<AtmosphereOptions> self(this);
    loadInto(self, x, "sun", &AtmosphereOptions::sun);
    loadInto(self, x, "moon", &AtmosphereOptions::moon);
    loadInto(self, x, "stars", &AtmosphereOptions::stars);
}

void AtmosphereOptions::reflect(rt::ClassBuilder<AtmosphereOptions>& c) {
    using A = AtmosphereOptions;
    c.name("render.AtmosphereOptions")
        .ctor<rt::Ref<quonda::IXml>>()
        .field("days_in_year", &A::days_in_year)
        .field("axial_tilt", &A::axial_tilt)
        .field("latitude", &A::latitude)
        .field("longitude", &A::longitude)
        .field("sun_size", &A::sun_size)
        .field("moon_size", &A::moon_size)
        .field("moon_orbit", &A::moon_orbit)
        .field("moon_color", &A::moon_color)
        .field("sun", &A::sun)
        .field("moon", &A::moon)
        .field("stars", &A::stars);
}

}  // namespace render
