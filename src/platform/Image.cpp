/*
 * Holds images as CPU texels with a GPU texture made on demand, and render targets that exist on
 * the GPU alone. Writers fill the span from lock and call unlock, which marks the copy dirty;
 * texture then creates the GPU object if the current device has none and uploads what changed.
 * Render targets take their own path through texture, where a depth buffer shared from another
 * target is attached again whenever its handle changes. Images made by scripts go through
 * madeByScript, which checks their bytes against the script's memory first.
 */
#include "platform/Image.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/ScriptMemory.h"

namespace platform {

// Scripts can pass any integer as a format, so a code outside the enum also falls through to 0,
// which create reports as an error.
int32_t bytesPerTexel(TextureFormat format) {
    switch (format) {
    case TextureFormat::RGBA32: return 4;
    case TextureFormat::L8: return 1;
    case TextureFormat::RGBA128: return 16;
    case TextureFormat::RGBA64:  // only render targets have these
    case TextureFormat::R16F:
    case TextureFormat::DEPTH16: break;
    }
    return 0;
}

namespace {

// Images are made on the decoding workers too.
uint64_t nextRevision() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The sum of decodedHeld_ over all living images: holdDecoded adds to it and the destructor
// subtracts.
std::atomic<int64_t> decodedTotal{0};

// The storage of w x h texels of so many bytes, in so many layers; 0 for sizes that making
// the image refuses with its own error.
size_t texelBytes(int64_t width, int64_t height, int64_t bytes, int64_t layers = 1) {
    if (width <= 0 || height <= 0 || bytes <= 0 || layers <= 0) return 0;
    // With each of these at most 16384 (2 to the 14th) and texels of a few bytes, the product
    // stays near 2 to the 46th, which a 64-bit size holds without overflow.
    if (width > Image::kMaxSize || height > Image::kMaxSize || layers > Image::kMaxSize) return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytes) *
           static_cast<size_t>(layers);
}

// A render target's texel size on the GPU, with its depth and stencil.
int64_t targetTexelBytes(TextureFormat format, DepthStencilFormat depthStencil) {
    int64_t bytes = 4;
    if (format == TextureFormat::RGBA64) bytes = 8;
    if (format == TextureFormat::RGBA128) bytes = 16;
    if (format == TextureFormat::R16F || format == TextureFormat::DEPTH16) bytes = 2;
    return bytes + (depthStencil == DepthStencilFormat::NoDepthAndStencil ? 0 : 4);
}

}  // namespace

rt::Ref<Image> Image::create(int32_t width, int32_t height, TextureFormat format, graphics4::Usage usage) {
    // Checked before construction, because the constructor casts the sides to size_t and a
    // negative one would become an enormous allocation. An empty image of size 0 is allowed.
    if (width < 0 || height < 0 || width > kMaxSize || height > kMaxSize)
        rt::throwError("Invalid image size " + std::to_string(width) + "x" + std::to_string(height));
    if (bytesPerTexel(format) == 0)
        rt::throwError("Invalid texture format " + std::to_string(static_cast<int32_t>(format)));
    return rt::make<Image>(width, height, format, usage);
}

rt::Ref<Image> Image::createArray(const std::vector<rt::Ref<Image>>& images) {
    if (images.empty()) rt::throwError("Image.createArray needs at least one image");
    for (const rt::Ref<Image>& i : images) {
        // The first round checks images[0] itself, so the comparison below does not reach through
        // a null reference.
        if (!i) rt::nullObjectReference();
        if (i->width_ != images[0]->width_ || i->height_ != images[0]->height_ || i->format_ != images[0]->format_)
            rt::throwError("Image.createArray needs images of one size and format");
    }
    const Image& first = *images[0];
    rt::Ref<Image> array = rt::make<Image>(first.width_, first.height_, first.format_, first.usage_);
    array->layers_ = static_cast<int32_t>(images.size());
    // The constructor made room for one layer; it is replaced by the layers' texels back to back.
    // For 2 x 2 RGBA32 images of 16 bytes, layer 2 starts at byte 32.
    array->texels_.clear();
    array->texels_.reserve(first.texels_.size() * images.size());
    for (const rt::Ref<Image>& i : images)
        array->texels_.insert(array->texels_.end(), i->texels_.begin(), i->texels_.end());
    return array;
}

rt::Ref<Image> Image::create3D(int32_t width, int32_t height, int32_t depth) {
    // The sides are tested first and the product is taken in 64 bits: 2048 cubed is 2 to the 33rd,
    // too large for 32 bits. 512 cubed is exactly the limit and passes.
    if (width < 0 || height < 0 || depth < 0 || width > kMaxSize3D || height > kMaxSize3D || depth > kMaxSize3D ||
        int64_t(width) * height * depth > kMaxTexels3D)
        rt::throwError("Invalid image size " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                       std::to_string(depth));
    rt::Ref<Image> volume = rt::make<Image>(width, height, TextureFormat::L8, graphics4::Usage::DynamicUsage);
    volume->depth_ = depth;
    // The constructor sized the texels for a single slice; this makes room for all of them, filled
    // with zero.
    volume->texels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth), 0);
    return volume;
}

// Sizes are taken as given, so callers check them first. Texels start at zero, and dirty_ starts
// true, so the first use of the texture uploads them.
Image::Image(int32_t width, int32_t height, TextureFormat format, graphics4::Usage usage)
    : width_(width),
      height_(height),
      format_(format),
      usage_(usage),
      texels_(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerTexel(format))),
      revision_(nextRevision()) {}

Image::~Image() {
    graphics4::Device::releaseLater(texture_);
    // Gives back exactly what holdDecoded counted; an image that was not counted holds 0 and
    // leaves the total alone.
    decodedTotal.fetch_sub(decodedHeld_, std::memory_order_relaxed);
}

bool Image::holdDecoded() noexcept {
    // A repeated call must not count the same texels twice.
    if (decodedHeld_ > 0) return true;
    const auto bytes = static_cast<int64_t>(texels_.size());
    int64_t held = decodedTotal.load(std::memory_order_relaxed);
    // If another thread changes the total in between, the exchange fails and reloads held, so the
    // limit is tested again on the new total and two images cannot both take the last space. At 64
    // MiB each (4096 x 4096 RGBA32), sixteen fit in the 1 GiB and a seventeenth is refused.
    do {
        if (held + bytes > kMostDecodedBytes) return false;
    } while (!decodedTotal.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
    decodedHeld_ = bytes;
    return true;
}

// The check comes before make, so an image too large for the script is refused before its storage
// is allocated. If make throws, nothing is recorded as held.
rt::Ref<Image> Image::madeByScript(size_t bytes, const std::function<rt::Ref<Image>()>& make) {
    rt::ScriptMemory::check(bytes);
    rt::Ref<Image> image = make();
    image->scriptHeld_.set(bytes);
    return image;
}

rt::Ref<Image> Image::createRenderTarget(int32_t width, int32_t height, TextureFormat format,
                                        DepthStencilFormat depthStencil) {
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize)
        rt::throwError("Invalid render target size " + std::to_string(width) + "x" + std::to_string(height));
    if (format != TextureFormat::RGBA32 && format != TextureFormat::RGBA64 && format != TextureFormat::RGBA128 &&
        format != TextureFormat::R16F && format != TextureFormat::DEPTH16)
        rt::throwError("Invalid render target format " + std::to_string(static_cast<int32_t>(format)));
    const auto ds = static_cast<int32_t>(depthStencil);
    // The value may come from a script as a plain integer, so its range is tested and not assumed.
    if (ds < 0 || ds > static_cast<int32_t>(DepthStencilFormat::Depth24Stencil8))
        rt::throwError("Invalid render target depth and stencil format " + std::to_string(ds));
    // Built at size 0 so that no CPU texels are allocated; the real size is set afterwards. This
    // is why lock gives an empty span for a render target.
    auto image = rt::make<Image>(0, 0, format, graphics4::Usage::StaticUsage);
    image->width_ = width;
    image->height_ = height;
    image->renderTarget_ = true;
    // A depth texture is its own depth buffer.
    if (format != TextureFormat::DEPTH16) image->depthStencil_ = depthStencil;
    return image;
}

// The other target must have depth of its own, not borrowed. A target that lends depth therefore
// cannot borrow any, so no chains or cycles form and texture calls itself at most one level deep.
void Image::setDepthStencilFrom(Image* other) {
    if (other && (!renderTarget_ || !other->renderTarget_ || other == this || format_ == TextureFormat::DEPTH16 ||
                  depthStencil_ != DepthStencilFormat::NoDepthAndStencil || other->width_ != width_ ||
                  other->height_ != height_ ||
                  (other->format_ != TextureFormat::DEPTH16 &&
                   other->depthStencil_ == DepthStencilFormat::NoDepthAndStencil)))
        rt::throwError("setDepthStencilFrom needs a colour render target without depth and a target of its size "
                       "with depth");
    // Holds a reference, so the target that lends its depth lives as long as this one uses it.
    depthFrom_ = other;
    // A target made already drops the depth it shares now: the next use attaches only a
    // depth that differs from the one recorded, and "none" would not differ.
    if (!other && sharedDepth_ != 0) {
        if (graphics4::Device* d = graphics4::Device::current(); d && d->owns(texture_)) d->shareDepth(texture_, 0);
    }
    // With 0 recorded, the next call of texture sees a difference and attaches the new depth.
    sharedDepth_ = 0;
}

rt::Ref<graphics4::Graphics> Image::get_g4() {
    if (!renderTarget_) return nullptr;
    return rt::make<graphics4::Graphics>(this);
}

std::span<uint8_t> Image::lock(int32_t level) {
    // Other levels are not kept on the CPU, so asking for one gives an empty span and not an
    // error.
    if (level != 0) return {};
    return std::span<uint8_t>(texels_);
}

// Writes through the span from lock go unnoticed until this call. The dirty mark must come before
// texture, which uploads only then; without a running system it stays set, and the first later use
// uploads.
void Image::unlock() {
    dirty_ = true;
    revision_ = nextRevision();
    texture();
}

void Image::unload() {
    graphics4::Device::releaseNow(texture_);
    // A texture made after this starts without content, so the kept texels must be uploaded again.
    dirty_ = true;
}

graphics4::GpuHandle Image::texture() {
    graphics4::Device* d = graphics4::Device::current();
    if (!d) return 0;
    if (renderTarget_) {
        // A handle the current device does not own came from an earlier device, so the target is
        // made anew.
        if (texture_ == 0 || !d->owns(texture_)) {
            texture_ = d->createRenderTarget(width_, height_, format_, depthStencil_);
            // The new target has no shared depth attached yet; keeping the old handle here could
            // make the comparison below skip attaching it.
            sharedDepth_ = 0;
            hasMipmaps_ = false;  // a new target holds nothing to build a chain from
        }
        // The other target may have been remade since (unloaded, or a new device).
        const graphics4::GpuHandle from = depthFrom_ ? depthFrom_->texture() : 0;
        if (from != sharedDepth_) {
            d->shareDepth(texture_, from);
            sharedDepth_ = from;
        }
        return texture_;
    }
    if (texture_ == 0 || !d->owns(texture_)) {
        texture_ = depth_ > 0    ? d->createTexture3D(width_, height_, depth_, format_, usage_)
                   : layers_ > 0 ? d->createTextureArray(width_, height_, layers_, format_, usage_)
                                 : d->createTexture(width_, height_, format_, usage_);
        // A new texture holds nothing, so the upload must follow even if the texels did not
        // change.
        dirty_ = true;
    }
    if (dirty_) {
        // The upload comes before the mipmaps because the smaller levels are computed from level
        // 0.
        d->uploadTexture(texture_, texels_);
        // A picture drawn smaller than it is (a font page, a tile sheet) samples its smaller
        // levels; level 0 alone drops whole columns of texels, so letters lose strokes.
        if (hasMipmaps_ && depth_ == 0 && layers_ == 0) d->generateMipmaps(texture_, mipmapLevels_);
        dirty_ = false;
    }
    return texture_;
}

void Image::generateMipmaps(int32_t levels) {
    // After asking for 5 levels, a request for 3 returns here while the chain is there. Once
    // dropMipmaps has run, a request for 3 builds the chain again, with 5 levels, since the larger
    // count is kept.
    if (levels < 1 || (hasMipmaps_ && levels <= mipmapLevels_)) return;
    mipmapLevels_ = std::max(levels, mipmapLevels_);
    if (renderTarget_) {
        const graphics4::GpuHandle t = texture();
        if (graphics4::Device* d = graphics4::Device::current(); d && t != 0) d->generateMipmaps(t, mipmapLevels_);
    } else {
        // A texture made already gets its chain with the next upload.
        dirty_ = true;
    }
    // Set last, because the call of texture above clears the flag when it has to make the target
    // anew.
    hasMipmaps_ = true;
}

void Image::dropMipmaps() {
    // For an image with texels this also keeps later uploads from building the chain. The level
    // count stays for the next request.
    hasMipmaps_ = false;
    if (graphics4::Device* d = graphics4::Device::current(); d && texture_ != 0 && d->owns(texture_))
        d->generateMipmaps(texture_, 0);
}

Pixels Image::readPixels() {
    graphics4::Device* d = graphics4::Device::current();
    // A depth target has no colour to read, so it gives empty pixels like a plain image does.
    if (!renderTarget_ || format_ == TextureFormat::DEPTH16 || !d) return Pixels();
    Pixels out(width_, height_);
    // texture is called here so that a target not made yet, or one from an earlier device, exists
    // before it is read. A failed read gives empty pixels, not a partly filled picture.
    if (!d->readTarget(texture(), out.rgba())) return Pixels();
    return out;
}

bool Image::copyTargetFrom(Image& source) {
    graphics4::Device* d = graphics4::Device::current();
    // Sizes must match exactly, as nothing is scaled.
    if (!d || !renderTarget_ || !source.renderTarget_ || source.width_ != width_ || source.height_ != height_)
        return false;
    return d->copyTarget(texture(), source.texture());
}

void Image::reflect(rt::ClassBuilder<Image>& c) {
    c.name("platform.Image")
        .noCtor()
        .property("width", &Image::get_width)
        .property("height", &Image::get_height)
        .property("realWidth", &Image::get_realWidth)
        .property("realHeight", &Image::get_realHeight)
        .method("generateMipmaps", &Image::generateMipmaps)
        .property("hasMipmaps", &Image::hasMipmaps)
        .method("unload", &Image::unload)
        .staticMethod(
            "createArray",
            +[](const rt::Ref<rt::ArrayObj>& list) {
                std::vector<rt::Ref<Image>> images;
                for (const rt::Dynamic& v : rt::checkNotNull(list.get())->items) {
                    // An element of another type is a cast error here, while a null one is passed
                    // on for createArray to report.
                    if (!v.isNull() && !v.as<Image>()) rt::invalidCast();
                    images.emplace_back(v.as<Image>());
                }
                // All layers must match the first, so its size stands for each: three 64 x 64
                // RGBA32 images count 3 x 16384 = 49152 bytes. An empty list or a null first image
                // counts 0 and is left to createArray's own error.
                const size_t layer = images.empty() || !images[0] ? 0 : images[0]->texels_.size();
                return madeByScript(layer * images.size(), [&] { return createArray(images); });
            })
        .staticMethod(
            "create",
            +[](int32_t width, int32_t height, TextureFormat format, graphics4::Usage usage) {
                // Format code 0 is the default a script gets, which is RGBA32. An unknown format
                // has 0 bytes a texel, so the memory check asks for nothing and create reports the
                // format.
                return madeByScript(texelBytes(width, height, bytesPerTexel(format)),
                                    [&] { return create(width, height, format, usage); });
            },
            {rt::Dynamic::fromInt(0), rt::Dynamic::fromInt(0)})
        .property("depth", &Image::get_depth)
        .staticMethod("create3D",
                      +[](int32_t width, int32_t height, int32_t depth) {
                          const bool valid = int64_t(width) * height * depth <= kMaxTexels3D;
                          // A volume over the limit asks for 0 bytes, so the script gets
                          // create3D's message about the size and not one about memory.
                          return madeByScript(valid ? texelBytes(width, height, 1, depth) : 0,
                                              [&] { return create3D(width, height, depth); });
                      })
        .staticMethod(
            "createRenderTarget",
            +[](int32_t width, int32_t height, TextureFormat format, DepthStencilFormat depthStencil) {
                // A render target has no CPU texels, so what counts against the script here is the
                // storage worked out for the GPU, depth included.
                return madeByScript(texelBytes(width, height, targetTexelBytes(format, depthStencil)),
                                    [&] { return createRenderTarget(width, height, format, depthStencil); });
            },
            {rt::Dynamic::fromInt(0), rt::Dynamic::fromInt(0)})
        .method("setDepthStencilFrom", &Image::setDepthStencilFrom)
        .staticMethod("renderTargetsInvertedY", &Image::renderTargetsInvertedY)
        .property("g4", &Image::get_g4);
}

}  // namespace platform
