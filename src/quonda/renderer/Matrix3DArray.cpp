/*
 * Keeps a growing list of 4x4 matrices and writes them as 32-bit floats into a texture. setMatrix
 * copies values into slots, adding slots in whole texture rows of eight, and getImage rewrites the
 * texture from the current slots on each call. The texture is static and shared by all instances,
 * so it holds the matrices of whichever instance called getImage last.
 */
#include "quonda/renderer/Matrix3DArray.h"

#include <bit>
#include <cmath>
#include <span>
#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::renderer {

using platform::Image;
using platform::TextureFormat;

rt::Ref<Image> Matrix3DArray::image;

namespace {

// Four texels of 16 bytes make one matrix, so a row of 32 texels is 512 bytes and holds eight.
constexpr int32_t kTexelsPerRow = 32;
constexpr size_t kBytesPerMatrix = 64;

// Rows of eight matrices that slots matrices need.
int32_t rowsFor(int32_t slots) {
    // Rounds up, so 9 slots need (9 + 7) / 8 = 2 rows. The 64-bit sum keeps counts near the
    // int32_t limit from overflowing.
    return slots <= 0 ? 0 : static_cast<int32_t>((int64_t{slots} + 7) / 8);
}

void putFloatLE(uint8_t* at, double value) {
    // Narrows to a 32-bit float and emits the lowest byte first, whatever the host's byte order.
    const auto bits = std::bit_cast<uint32_t>(static_cast<float>(value));
    for (int b = 0; b < 4; ++b) at[b] = static_cast<uint8_t>(bits >> (8 * b));
}

// The matrix's texels: texel k holds elements k, k + 4, k + 8 and the constant 1.
void writeMatrixTexels(const Mat4& m, uint8_t* at) {
    const ElementArray& e = m.elements();
    for (int k = 0; k < 4; ++k) {
        const double texel[4] = {Mat4base::at(e, k), Mat4base::at(e, k + 4), Mat4base::at(e, k + 8), 1.0};
        // Element 6, for instance, is k = 2 and c = 1, so it lands at byte 16 * 2 + 4 = 36 of its
        // matrix.
        for (int c = 0; c < 4; ++c) putFloatLE(at + 16 * k + 4 * c, texel[c]);
    }
}

}  // namespace

Matrix3DArray::Matrix3DArray(int32_t count) : mats(rt::makeArray()) {
    if (count > kMaxSlots) rt::throwError("A bone texture holds at most " + std::to_string(kMaxSlots) + " matrices");
    // Rounds up to full rows: a count of 5 creates 8 identity matrices, and 0 or less creates
    // none.
    grow(rowsFor(count) * 8);
}

void Matrix3DArray::grow(int32_t slots) {
    std::vector<rt::Dynamic>& items = rt::checkNotNull(mats.get())->items;
    while (static_cast<int32_t>(items.size()) < slots) items.emplace_back(rt::make<Mat4>());
}

rt::Ref<Mat4> Matrix3DArray::setMatrix(int32_t i, Mat4* m) {
    if (i < 0) rt::nullObjectReference();
    rt::checkNotNull(m);
    // One index would otherwise allocate up to two billion matrices.
    if (i >= kMaxSlots)
        rt::throwError("Bone index " + std::to_string(i) + " is beyond the " + std::to_string(kMaxSlots) +
                       " matrices a texture holds");
    // Runs after the checks, so a refused call leaves the list as it was. Index 8 needs rowsFor(9)
    // = 2 rows and grows the list to 16 slots.
    grow(rowsFor(i + 1) * 8);
    rt::Ref<Mat4> slot = getMatrix(i);
    // Copies the values, so later changes to m do not reach the slot. Changes to the returned slot
    // do show up in the next getImage.
    Mat4base::setMatrix(rt::checkNotNull(slot.get())->matrix, m->matrix);
    return slot;
}

// Gives null outside the list and never grows it, unlike setMatrix.
rt::Ref<Mat4> Matrix3DArray::getMatrix(int32_t i) const {
    const rt::ArrayObj& a = *rt::checkNotNull(mats.get());
    if (i < 0 || i >= a.length()) return nullptr;
    return a.items[static_cast<size_t>(i)].asRef<Mat4>();
}

rt::Ref<Image> Matrix3DArray::getImage() {
    const rt::ArrayObj& a = *rt::checkNotNull(mats.get());
    const int32_t slots = std::min(a.length(), kMaxSlots);
    const int32_t rows = rowsFor(slots);
    // A texture a script put in place of ours is replaced unless it has our layout.
    if (!image || image->get_height() < rows || image->get_width() != kTexelsPerRow ||
        image->format() != TextureFormat::RGBA128) {
        if (image) image->unload();
        image = Image::create(kTexelsPerRow, rows, TextureFormat::RGBA128, platform::graphics4::Usage::DynamicUsage);
    }
    std::span<uint8_t> bytes = image->lock();
    for (int32_t i = 0; i < slots; ++i) {
        // Slots are packed without gaps, so matrix 8 starts at byte 512, the first byte of the
        // second row.
        const Mat4* m = a.items[static_cast<size_t>(i)].as<Mat4>();
        writeMatrixTexels(*rt::checkNotNull(m), bytes.data() + kBytesPerMatrix * static_cast<size_t>(i));
    }
    image->unlock();
    return image;
}

void Matrix3DArray::reflect(rt::ClassBuilder<Matrix3DArray>& c) {
    c.name("com.brellwick.quonda.renderer.Matrix3DArray")
        .ctor<int32_t>({rt::Dynamic(int32_t(8))})
        .field("mats", &Matrix3DArray::mats)
        .method("setMatrix", &Matrix3DArray::setMatrix)
        .method("getMatrix", &Matrix3DArray::getMatrix)
        .method("getImage", &Matrix3DArray::getImage)
        .staticField("image", &image);
}

}  // namespace quonda::renderer
