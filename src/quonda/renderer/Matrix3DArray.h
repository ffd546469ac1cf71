#pragma once

#include <cstdint>

#include "platform/Image.h"
#include "quonda/renderer/Mat4.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace quonda::renderer {

// The bone matrices of an animated model, packed into a float texture that the skinning
// programs read: 32 texels of four floats per row, four texels per matrix (texel k holds
// elements k, k + 4, k + 8 and 1; the translation row is implied), eight matrices per row.
class Matrix3DArray : public rt::RefObj {
    RT_CLASS(Matrix3DArray)
public:
    // The matrix slots, always a multiple of 8.
    rt::Ref<rt::ArrayObj> mats;

    // The texture every array writes; grown when an array needs more rows, never shrunk.
    static rt::Ref<platform::Image> image;

    // More slots than the tallest texture holds.
    static constexpr int32_t kMaxSlots = 8 * platform::Image::kMaxSize;

    // Slots for count matrices, rounded up to a multiple of 8.
    explicit Matrix3DArray(int32_t count = 8);

    // Copies m into slot i (grown to the next multiple of 8 above i when needed) and
    // returns the slot's own matrix. A negative i or a null m is a null access; an i
    // beyond what a texture can hold is an error.
    rt::Ref<Mat4> setMatrix(int32_t i, Mat4* m);
    // Slot i's matrix, or null outside the slots.
    rt::Ref<Mat4> getMatrix(int32_t i) const;
    // Writes every slot into the shared texture and returns it. Main thread.
    rt::Ref<platform::Image> getImage();

private:
    void grow(int32_t slots);
};

}  // namespace quonda::renderer
