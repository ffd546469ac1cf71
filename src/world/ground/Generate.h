#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace world {

class Area;
class VCoord;

// The operations that area generation scripts call by name ("Generate"): boxes of cells set
// from materials, water levels, box tests, noise-sorted point lists, the scanline fill, the
// basin flood, tile spreading and ramp shaping. A box is w x l x h cells from (x, y, z), visited
// with z outermost and x innermost; a box with a size of 0 or less is empty.
class Generate : public rt::RefObj {
    RT_CLASS(Generate)
public:
    // The 28 ramp codes, made on first use; scripts read and replace `RAMPS` by name.
    static rt::Ref<rt::ArrayObj>& RAMPS();

    static void setCube(Area* area, const rt::String& id, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y,
                        int32_t z, const rt::String& overlay, int32_t ramp, const rt::Dynamic& replace);
    static void setCubeIf(Area* area, const rt::String& id, const rt::Dynamic& test, int32_t w, int32_t l, int32_t h,
                          int32_t x, int32_t y, int32_t z, const rt::String& overlay, int32_t ramp);
    static void setWaterLevel(Area* area, int32_t level, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y,
                              int32_t z);
    static int32_t sortPoints(VCoord* a, VCoord* b);
    static rt::Ref<rt::ArrayObj> setCubeRandomOverlay(Area* area, const rt::String& id, const rt::String& overlay,
                                                      double ratio, int32_t w, int32_t l, int32_t layers, int32_t x,
                                                      int32_t y, int32_t z, const rt::Dynamic& scale,
                                                      const rt::Dynamic& seed, const rt::Dynamic& step,
                                                      const rt::String& pattern);
    static bool isId(Area* area, const rt::String& id, int32_t x, int32_t y, int32_t z);
    static rt::Ref<rt::ArrayObj> makeArray(int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z, Area* area,
                                           const rt::String& id, const rt::Dynamic& scale, const rt::Dynamic& seed);
    static void addArray(rt::ArrayObj* points, int32_t x, int32_t y, int32_t z, const rt::Dynamic& seed,
                         const rt::Dynamic& scale);
    static bool isFilled(Area* area, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z);
    static bool isEmpty(Area* area, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z);
    static void mine(Area* area, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z);
    static void scan(Area* area, int32_t index, int32_t x0, int32_t x1, int32_t y, int32_t z, rt::ArrayObj* out);

    static void fill(Area* area, const rt::String& id, int32_t x, int32_t y, int32_t z, const rt::String& overlay,
                     int32_t ramp);
    static void autoFlood(Area* area, int32_t x, int32_t y, int32_t z);
    static void expandFlood(Area* area, int32_t x, int32_t y, int32_t z, int32_t ymax, rt::ArrayObj* out);

    static void spreadTiles(int32_t x, int32_t y, int32_t z, int32_t count, const rt::Dynamic& place,
                            const rt::Dynamic& test);
    static void autoRamps(Area* area, int32_t w, int32_t l, int32_t h, int32_t x, int32_t y, int32_t z);
    static void autoRamp(Area* area, int32_t x, int32_t y, int32_t z);
    static int32_t getAutoRamp(Area* area, int32_t x, int32_t y, int32_t z, const rt::Dynamic& fallback);
};

}  // namespace world
