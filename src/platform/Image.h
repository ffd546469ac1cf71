#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/Pixels.h"
#include "platform/graphics4/Device.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Usage.h"
#include "runtime/Class.h"
#include "runtime/Footprint.h"

namespace platform {

// Texel layouts of images. The codes are the ones data and scripts use.
enum class TextureFormat : int32_t {
    RGBA32 = 0,   // 4 bytes: red, green, blue, alpha
    L8 = 1,       // 1 byte of luminance
    RGBA128 = 2,  // 4 little-endian 32-bit floats: red, green, blue, alpha
    RGBA64 = 3,   // render targets only: 4 half floats
    DEPTH16 = 4,  // render targets only: 16-bit depth
    R16F = 6,     // render targets only: one half float
};

// The depth and stencil buffer a colour render target draws with.
enum class DepthStencilFormat : int32_t {
    NoDepthAndStencil = 0,
    Depth24 = 1,
    Depth24Stencil8 = 2,
};

// Bytes of one texel of a CPU copy; 0 for a code no CPU image has.
int32_t bytesPerTexel(TextureFormat format);

// A texture with a CPU copy of its texels. The GPU side is made and filled from the copy
// when the image is unlocked on a running system, or on its first use.
class Image : public rt::RefObj {
    RT_CLASS(Image)
public:
    ~Image() override;

    // Sizes from 0 to kMaxSize texels per side; a size or format outside that is a script
    // error, since the byte count follows from them.
    static rt::Ref<Image> create(int32_t width, int32_t height, TextureFormat format = TextureFormat::RGBA32,
                                 graphics4::Usage usage = graphics4::Usage::StaticUsage);
    static constexpr int32_t kMaxSize = 16384;
    // A texture array with one layer per image (layer i is images[i]), all of one size
    // and format; anything else (no image, a null one, mixed sizes) is a script error.
    static rt::Ref<Image> createArray(const std::vector<rt::Ref<Image>>& images);
    // A volume of width x height x depth texels of one byte each (L8), sampled with three
    // coordinates; texel (x, y, z) is byte x + width (y + height z) of lock. Each side
    // from 0 to kMaxSize3D and at most kMaxTexels3D in all (an area of 512 cells a side);
    // anything else is a script error.
    static rt::Ref<Image> create3D(int32_t width, int32_t height, int32_t depth);
    static constexpr int32_t kMaxSize3D = 2048;
    static constexpr int64_t kMaxTexels3D = int64_t(1) << 27;
    // Slices of a 3D image; 0 for the others.
    int32_t get_depth() const { return depth_; }
    // An image drawn into on the GPU: RGBA32, RGBA64, RGBA128, R16F or DEPTH16, a colour
    // format with the depth and stencil buffer asked for (any other code is a script error).
    // It has no CPU copy: lock gives nothing.
    static rt::Ref<Image> createRenderTarget(int32_t width, int32_t height,
                                             TextureFormat format = TextureFormat::RGBA32,
                                             DepthStencilFormat depthStencil = DepthStencilFormat::NoDepthAndStencil);
    bool isRenderTarget() const { return renderTarget_; }
    DepthStencilFormat depthStencilFormat() const { return depthStencil_; }
    // A colour target without depth of its own draws with the depth (and stencil) of
    // another target of its size from now on; null draws without depth again.
    void setDepthStencilFrom(Image* other);
    // Drawing into this render target (null for other images); a new context each call.
    rt::Ref<graphics4::Graphics> get_g4();
    // Render targets keep GL's rows: their first row is the bottom one.
    static bool renderTargetsInvertedY() { return true; }
    // Layers of a texture array; 0 for a plain image.
    int32_t layers() const { return layers_; }

    int32_t get_width() const { return width_; }
    int32_t get_height() const { return height_; }
    // The picture's own size; textures are made at that size, so it equals width and height.
    int32_t get_realWidth() const { return width_; }
    int32_t get_realHeight() const { return height_; }

    // A loaded image marked readable: its texels are meant to be read back on the CPU.
    bool isReadable() const { return readable_; }
    void setReadable(bool readable) { readable_ = readable; }
    // Asks for a mipmap chain of this many levels below the base, built on the GPU when
    // the texture is made (a render target's at once, from what was drawn into it); a
    // smaller count than asked before changes nothing while the chain is there.
    void generateMipmaps(int32_t levels);
    int32_t mipmapLevels() const { return mipmapLevels_; }
    // Whether sampling reads a mipmap chain made from what the image holds now.
    bool hasMipmaps() const { return hasMipmaps_; }
    // Sampling reads level 0 alone until the chain is generated again: what is drawn into a
    // render target reaches level 0 only, and its older levels would show the old picture.
    void dropMipmaps();
    // The colour of a render target as RGBA bytes, its first row first (the row that pixel
    // row 0 of the drawing lands on); empty for other images and without a running system.
    Pixels readPixels();
    // Replaces this render target's colour with that of another of its size on the GPU;
    // false when either is no colour target or no system runs.
    bool copyTargetFrom(Image& source);
    TextureFormat format() const { return format_; }

    // The texels of level 0, rows from the top, to read or write; only level 0 exists.
    std::span<uint8_t> lock(int32_t level = 0);
    // Sends the texels to the GPU.
    void unlock();
    // A stamp that no other image of the run has had, new at each unlock: a reader that
    // kept what it made from the texels knows they may have changed when the stamp has.
    uint64_t revision() const { return revision_; }
    // Releases the GPU texture; the texels stay, so the image can still be used.
    void unload();

    // The GPU texture with the latest texels (main thread; 0 without a running system).
    graphics4::GpuHandle texture();

    // Use create, which checks the size.
    Image(int32_t width, int32_t height, TextureFormat format, graphics4::Usage usage);

    // The texels of the pictures the engine decoded (a mod's images and textures), held
    // together: each picture has its own cap, and forty of them at that cap held 2.8 GB.
    static constexpr int64_t kMostDecodedBytes = int64_t(1) << 30;
    // Counts this image's texels among the decoded pictures while it lives; false, counting
    // nothing, when they would take the decoded pictures past kMostDecodedBytes.
    bool holdDecoded() noexcept;

private:
    // An image a script makes holds its bytes (texels, or a render target's storage) in the
    // script's memory, checked before they are made.
    static rt::Ref<Image> madeByScript(size_t bytes, const std::function<rt::Ref<Image>()>& make);
    rt::Footprint scriptHeld_;
    int64_t decodedHeld_ = 0;
    int32_t width_;
    int32_t height_;
    TextureFormat format_;
    graphics4::Usage usage_;
    std::vector<uint8_t> texels_;
    bool dirty_ = true;
    uint64_t revision_;
    graphics4::GpuHandle texture_ = 0;
    bool readable_ = false;
    int32_t mipmapLevels_ = 0;
    bool hasMipmaps_ = false;
    int32_t layers_ = 0;
    int32_t depth_ = 0;
    bool renderTarget_ = false;
    DepthStencilFormat depthStencil_ = DepthStencilFormat::NoDepthAndStencil;
    rt::Ref<Image> depthFrom_;
    graphics4::GpuHandle sharedDepth_ = 0;  // depthFrom_'s texture when it was last attached
};

}  // namespace platform
