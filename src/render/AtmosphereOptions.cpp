/*
 * Turns an XML element into a filled AtmosphereOptions. The constructor reads numbers through
 * numberOr and leadingNumber and the colour through leadingHex, converts the angles, then starts
 * the image loads through loadInto. Numbers and colour are set when it returns, while an image
 * reaches its slot through a callback. The parsers take the leading part of a text that they
 * understand and give 0 when there is none.
 */
#include "render/AtmosphereOptions.h"

#include <cctype>
#include <charconv>
#include <string>

#include "quonda/common/Assets.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace render {

namespace {

constexpr double kDegrees = 3.141592653589793 / 180;

// The fallback covers only a missing attribute; one that is present without a leading number, such
// as "abc", gives 0.
double numberOr(quonda::eventscript::IXml& x, const char* name, double fallback) {
    const rt::String n(name);
    return x.exists(n) ? AtmosphereOptions::leadingNumber(x.get(n)) : fallback;
}

// Loads the image the attribute names into the slot, which holds it once it arrives.
void loadInto(const rt::Ref<AtmosphereOptions>& self, quonda::eventscript::IXml& x, const char* name,
              rt::Dynamic AtmosphereOptions::*slot) {
    const rt::String n(name);
    if (!x.exists(n)) return;
    const rt::String text = x.get(n);
    if (text.isNull()) return;
    const rt::String path = quonda::data::ModHandler::getResource(x.getPathForAttr(n), text);
    // A callback called without arguments stores null. The member pointer lets one lambda serve
    // sun, moon and stars.
    quonda::common::Assets::loadImageCached(path, rt::makeFunction(
                                                      [self, slot](rt::Args a) {
                                                          (*self).*slot = a.size() > 0 ? a[0] : rt::Dynamic();
                                                          return rt::Dynamic();
                                                      },
                                                      1));
}

}  // namespace

double AtmosphereOptions::leadingNumber(const rt::String& text) {
    if (text.isNull()) return 0;
    const std::string_view s = text.view();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    const size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    // A sign or point alone has no digits and ends here, while ".5" and "5." go on.
    if (digits == 0) return 0;
    // An exponent counts only with digits after it.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // j looks ahead and i moves only once a digit is found, so "2e+" reads as 2 and "2e+3" as
        // 2000.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            i = j;
        }
    }
    size_t from = start;
    // from_chars accepts a leading minus but no plus, so "+7.5km" is parsed from the 7.
    if (s[from] == '+') ++from;
    // from_chars leaves this untouched when the value is out of range, so "1e999" gives 0.
    double out = 0;
    std::from_chars(s.data() + from, s.data() + i, out);
    return out;
}

uint32_t AtmosphereOptions::leadingHex(const rt::String& text) {
    if (text.isNull()) return 0;
    uint32_t out = 0;
    for (char ch : text.view()) {
        const int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                      : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                      : (ch >= 'A' && ch <= 'F')                   ? ch - 'A' + 10
                                                                   : -1;
        // The first other character ends the run: "ff80zz" gives 0xff80, and a text starting with
        // "#" gives 0.
        if (d < 0) break;
        // Unsigned arithmetic wraps, so of nine or more digits the last eight remain.
        out = out * 16u + uint32_t(d);
    }
    return out;
}

AtmosphereOptions::AtmosphereOptions(const rt::Ref<quonda::eventscript::IXml>& xml) {
    uint32_t colour = 0x808080;
    // Kept in degrees until the conversion below, so defaults and attributes take the same path:
    // 23.5 becomes about 0.410 radians.
    double tilt = 23.5, lat = 45, lon = -60;
    if (xml) {
        quonda::eventscript::IXml& x = *xml;
        days_in_year = numberOr(x, "days_in_year", days_in_year);
        tilt = numberOr(x, "axial_tilt", tilt);
        lat = numberOr(x, "latitude", lat);
        lon = numberOr(x, "longitude", lon);
        sun_size = numberOr(x, "sun_size", sun_size);
        moon_size = numberOr(x, "moon_size", moon_size);
        moon_orbit = numberOr(x, "moon_orbit", moon_orbit);
        if (x.exists(rt::String("moon_color"))) colour = leadingHex(x.get(rt::String("moon_color")));
    }
    axial_tilt = tilt * kDegrees;
    latitude = lat * kDegrees;
    longitude = lon * kDegrees;
    // Scales each byte to 0..1: ff8000 gives 1, about 0.502 and 0, and bits above the low 24 are
    // ignored. It comes before the early return, so the colour is set without an element too.
    moon_color = rt::make<quonda::renderer::Point>(double((colour >> 16) & 255) / 255,
                                                   double((colour >> 8) & 255) / 255, double(colour & 255) / 255, 1);
    if (!xml) return;
    // The callbacks hold the options only until their image arrives.
    rt::Ref<AtmosphereOptions> self(this);
    loadInto(self, *xml, "sun", &AtmosphereOptions::sun);
    loadInto(self, *xml, "moon", &AtmosphereOptions::moon);
    loadInto(self, *xml, "stars", &AtmosphereOptions::stars);
}

void AtmosphereOptions::reflect(rt::ClassBuilder<AtmosphereOptions>& c) {
    using A = AtmosphereOptions;
    // Scripts see the stored values, so the three angles are in radians here.
    c.name("render.AtmosphereOptions")
        .ctor<rt::Ref<quonda::eventscript::IXml>>({rt::Dynamic()})
        .field("sun", &A::sun)
        .field("moon", &A::moon)
        .field("stars", &A::stars)
        .field("days_in_year", &A::days_in_year)
        .field("axial_tilt", &A::axial_tilt)
        .field("latitude", &A::latitude)
        .field("longitude", &A::longitude)
        .field("sun_size", &A::sun_size)
        .field("moon_size", &A::moon_size)
        .field("moon_color", &A::moon_color)
        .field("moon_orbit", &A::moon_orbit);
}

}  // namespace render
