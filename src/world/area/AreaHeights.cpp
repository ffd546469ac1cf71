// The land and water height maps of an area: one byte per column, uploaded as one-channel
// images on request, and the interpolated point heights.
#include <algorithm>
#include <cmath>

#include "platform/Image.h"
#include "quonda/common/Bytes.h"
#include "world/area/Area.h"

namespace world {

using quonda::common::Bytes;

namespace {

// The scan of a full rebuild starts one above the highest layer a byte can name.
int32_t heightScanTop(int32_t depth) {
    return std::min(depth, 255) + 1;
}

// Copies the bytes into the image (made on first use) and returns it.
platform::Image* uploadHeights(rt::Dynamic& image, const Bytes& bytes, int32_t w, int32_t h) {
    if (image.isNull()) image = rt::Dynamic(platform::Image::create(w, h, platform::TextureFormat::L8));
    auto* img = image.as<platform::Image>();
    std::span<uint8_t> out = img->lock();
    std::copy_n(bytes.data.begin(), std::min(out.size(), bytes.data.size()), out.begin());
    img->unlock();
    return img;
}

}  // namespace

int32_t Area::computeWaterHeight(int32_t x, int32_t y, int32_t z) {
    int32_t n = z;
    while (n >= 1) {
        --n;
        if (getGround(x, y, n) >= 0xC000) return n;  // level 6 or 7
    }
    return n;
}

void Area::createHeightmap(int32_t width, int32_t height) {
    const int32_t top = heightScanTop(getDepth());
    auto bytes = rt::make<Bytes>(std::vector<uint8_t>(size_t(std::max(width, 0)) * size_t(std::max(height, 0))));
    size_t i = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            // A column of height 256 keeps 255, the most a byte holds; 0 would read as open sky.
            bytes->data[i++] = uint8_t(std::clamp(computeHeight(x, y, top), 0, 255));
    _heightmap = rt::Dynamic(bytes);
}

platform::Image* Area::getHeightmap() {
    if (heightmap_dirty) {
        if (_heightmap.isNull()) createHeightmap(getWidth(), getHeight());
        uploadHeights(heightmap, *_heightmap.as<Bytes>(), getWidth(), getHeight());
        heightmap_dirty = false;
    }
    return heightmap.as<platform::Image>();
}

platform::Image* Area::getWaterHeightmap() {
    if (water_heightmap_dirty) {
        const int32_t w = getWidth(), h = getHeight(), top = heightScanTop(getDepth());
        if (_water_heightmap.isNull()) {
            auto bytes = rt::make<Bytes>(std::vector<uint8_t>(size_t(w) * size_t(h)));
            size_t i = 0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) bytes->data[i++] = uint8_t(computeWaterHeight(x, y, top) & 0xFF);
            _water_heightmap = rt::Dynamic(bytes);
        }
        uploadHeights(water_heightmap, *_water_heightmap.as<Bytes>(), w, h);
        water_heightmap_dirty = false;
    }
    return water_heightmap.as<platform::Image>();
}

double Area::getHeightmap_(const rt::Dynamic& bytes, double x, double y) {
    const auto* b = bytes.as<Bytes>();
    if (!b) return 0;
    const int32_t W = getWidth(), H = getHeight();
    if (W <= 0 || H <= 0) return 0;
    auto cell = [](double v, int32_t n) {
        if (!(v >= 1)) return 0;  // NaN too
        return v >= n - 1 ? n - 1 : int32_t(std::floor(v));
    };
    const int32_t ix = cell(x, W), iy = cell(y, H);
    auto at = [b, W](int32_t cx, int32_t cy) {
        const size_t i = size_t(cy) * size_t(W) + size_t(cx);
        return i < b->data.size() ? double(b->data[i]) : 0.0;
    };
    if (ix == W - 1 || iy == H - 1) return at(ix, iy);
    const double fx = std::clamp(x - ix, 0.0, 1.0), fy = std::clamp(y - iy, 0.0, 1.0);
    return at(ix, iy) * (1 - fx) * (1 - fy) + at(ix + 1, iy) * fx * (1 - fy) + at(ix, iy + 1) * (1 - fx) * fy +
           at(ix + 1, iy + 1) * fx * fy;
}

double Area::getLandHeight(double x, double y) {
    if (_heightmap.isNull()) createHeightmap(getWidth(), getHeight());
    return getHeightmap_(_heightmap, x, y);
}

void Area::updateWaterHeight(int32_t x, int32_t y, int32_t z, int32_t oldLevel, int32_t newLevel) {
    auto* bytes = _water_heightmap.as<Bytes>();
    if (!bytes || (oldLevel >= 6) == (newLevel >= 6)) return;
    const int32_t W = getWidth();
    if (x < 0 || y < 0 || x >= W || y >= getHeight()) return;
    const size_t i = size_t(y) * size_t(W) + size_t(x);
    if (i >= bytes->data.size()) return;
    const int32_t h = std::clamp(z, 0, 255), cur = bytes->data[i];
    if (newLevel >= 6) {
        if (h > cur) bytes->data[i] = uint8_t(h), water_heightmap_dirty = true;
    } else if (h == cur) {
        // The column's top deep cell dried: the next deep cell below takes over.
        bytes->data[i] = uint8_t(computeWaterHeight(x, y, h) & 0xFF);
        water_heightmap_dirty = true;
    }
}

double Area::getWaterHeight(double x, double y) {
    return getHeightmap_(_water_heightmap, x, y);
}

}  // namespace world
