#pragma once

#include <cstdint>

#include "quonda/ui/DrawableFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"

namespace quonda::ui {

// A drawable factory that keeps what it made, keyed by the rounded size, so every user of
// one size shares one drawable. Subclasses say how a drawable is made (makeDrawable).
class AbstractDrawableFactory : public rt::RefObj, public DrawableFactory {
    RT_CLASS(AbstractDrawableFactory)
public:
    // How deep skins made of skins may be asked in one another before the request fails.
    static constexpr int32_t MAX_NESTING = 200;
    // The rounded sizes whose keys no other size shares: widths 0 to 4095, heights 0 to
    // 524287. Other sizes bypass the cache.
    static constexpr double MAX_KEY_WIDTH = 4095;
    static constexpr double MAX_KEY_HEIGHT = 524287;

    // Key -> drawable; null until the first create.
    rt::Ref<rt::IntMap> map;

    AbstractDrawableFactory() = default;

    // The kept drawable of that size's key, made on a miss. A null result is not kept as a
    // result: the next create of the key tries again. Sizes outside the key range (or not
    // numbers) get a new drawable each call.
    rt::Dynamic create(double width, double height) override;
    // round(height) * 4096 + round(width), wrapping in 32 bits; halves round up.
    int32_t getHash(double width, double height) const;
    // A new drawable of that size, or null when the skin cannot draw yet.
    virtual rt::Dynamic makeDrawable(double width, double height);

    // round(v) of the key: floor(v + 0.5), keeping the low 32 bits.
    static int32_t roundKey(double v) noexcept;
    // True when the rounded size lies where keys are distinct.
    static bool hasOwnKey(double width, double height) noexcept;

private:
    rt::Dynamic makeFresh(double width, double height);
};

}  // namespace quonda::ui
