/*
 * Carries out the device calls with OpenGL. Each resource is an entry in one map, found by handle
 * and kind, so a dead handle or one of the wrong kind turns a call into nothing. Pipelines with
 * the same pair of shader sources share one linked program, counted by its users, while each keeps
 * its own fixed-function state. drawIndexed sets that state, the attributes and the buffers anew
 * on each draw; textures, samplers, uniforms, scissor and target come from the calls made before
 * it. Creating and filling textures happens on a texture unit set aside for it.
 */
#include "platform/graphics4/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/graphics4/ConstantLocation.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexStructure.h"

namespace platform::graphics4 {

namespace {

// Every GL 3.3 implementation offers at least this many vertex attributes.
constexpr int32_t kMaxAttributes = 16;

// Undefined and codes outside the list fall through to GL_ONE, so a bad code still gives a factor
// that GL accepts.
GLenum glBlendFactor(int32_t code) {
    switch (static_cast<BlendingFactor>(code)) {
    case BlendingFactor::BlendZero: return GL_ZERO;
    case BlendingFactor::SourceAlpha: return GL_SRC_ALPHA;
    case BlendingFactor::DestinationAlpha: return GL_DST_ALPHA;
    case BlendingFactor::InverseSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendingFactor::InverseDestinationAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendingFactor::SourceColor: return GL_SRC_COLOR;
    case BlendingFactor::DestinationColor: return GL_DST_COLOR;
    case BlendingFactor::InverseSourceColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendingFactor::InverseDestinationColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendingFactor::Undefined:
    case BlendingFactor::BlendOne: break;
    }
    return GL_ONE;
}

GLenum glBlendOperation(int32_t code) {
    switch (static_cast<BlendingOperation>(code)) {
    case BlendingOperation::Subtract: return GL_FUNC_SUBTRACT;
    case BlendingOperation::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendingOperation::Min: return GL_MIN;
    case BlendingOperation::Max: return GL_MAX;
    case BlendingOperation::Add: break;
    }
    return GL_FUNC_ADD;
}

// Only a hint to the driver about how often the contents change; a buffer created static can still
// be uploaded again.
GLenum glUsage(Usage usage) {
    return usage == Usage::DynamicUsage ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
}

struct GlTextureFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

// Storage and upload layout for sampled textures, used at creation and again in uploadTexture, so
// the two agree. Formats without a case of their own get 8-bit RGBA.
GlTextureFormat glTextureFormat(TextureFormat format) {
    switch (format) {
    case TextureFormat::L8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::RGBA128: return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case TextureFormat::RGBA32:
    case TextureFormat::RGBA64:  // render targets choose their own storage
    case TextureFormat::R16F:
    case TextureFormat::DEPTH16: break;
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

// Returns a shader the caller must delete. On failure the log is read before the shader is
// deleted, since it goes with it, and at most 1023 characters of it reach the exception.
unsigned compileShader(GLenum stage, const std::string& source) {
    unsigned shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             " program does not compile: " + log);
}

}  // namespace

GlDevice::GlDevice() {
    // A core context draws nothing without a vertex array object; one serves every draw,
    // its attribute pointers set per draw from the vertex buffer's structure.
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    // Making and filling textures binds them to the active unit. That unit is one no
    // program samples, so a texture a caller bound for drawing stays bound.
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // Picks the last unit: with 48 units reported this is 47. The lower bound of 2 keeps the
    // result at 1 or more, so unit 0 is never the scratch unit. Code that changes the active unit
    // has to set it back to this one, or the next texture creation would replace a binding meant
    // for drawing.
    scratchUnit_ = static_cast<unsigned>(std::max(units, 2) - 1);
    glActiveTexture(GL_TEXTURE0 + scratchUnit_);
}

// Goes through release() for each resource, so the live counts are taken off and shared programs
// go with their last pipeline. The loop asks for begin() anew each time because release() erases
// the entry. A running query is ended before it is deleted.
GlDevice::~GlDevice() {
    while (!resources_.empty()) release(resources_.begin()->first);
    for (auto& [unit, sampler] : samplers_) glDeleteSamplers(1, &sampler);
    if (counting_) glEndQuery(GL_SAMPLES_PASSED);
    if (sampleQuery_ != 0) glDeleteQueries(1, &sampleQuery_);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray_);
}

// The kind is part of the lookup: a texture handle passed where a buffer is wanted gives null,
// just like an unknown handle.
const GlDevice::Resource* GlDevice::find(GpuHandle handle, Kind kind) const {
    auto it = resources_.find(handle);
    return it != resources_.end() && it->second.kind == kind ? &it->second : nullptr;
}

// Stores a copy under a new handle and counts it. The byte size of a texture is worked out here
// from its fields, so they must be filled in before; a buffer brings its own size. Programs are
// not counted.
GpuHandle GlDevice::add(const Resource& resource) {
    GpuHandle h = newHandle();
    Resource& r = resources_[h] = resource;
    if (r.kind == Kind::Texture)
        r.bytes = textureBytes(r.width, r.height, std::max(r.layers, r.depth), static_cast<TextureFormat>(r.format), 0,
                               r.ownsDepth);
    if (r.kind != Kind::Program) countLive(r.kind == Kind::Texture ? 1 : 0, r.bytes);
    return h;
}

bool GlDevice::owns(GpuHandle handle) const {
    return resources_.count(handle) != 0;
}

// The storage is allocated without contents, which are undefined until the first upload. The size
// is kept in the entry because upload() and drawIndexed() check against it.
GpuHandle GlDevice::createBuffer(Kind kind, int64_t bytes, Usage usage) {
    GLenum target = kind == Kind::IndexBuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    Resource r{kind};
    r.bytes = bytes;
    glGenBuffers(1, &r.name);
    glBindBuffer(target, r.name);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, glUsage(usage));
    return add(r);
}

void GlDevice::upload(GpuHandle buffer, Kind kind, const void* data, int64_t bytes) {
    const Resource* r = find(buffer, kind);
    if (!r) return;
    GLenum target = kind == Kind::IndexBuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    glBindBuffer(target, r->name);
    // What does not fit is dropped, never written past the buffer.
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(std::min(bytes, r->bytes)), data);
}

GpuHandle GlDevice::createVertexBuffer(const VertexStructure& structure, int32_t vertexCount, Usage usage) {
    // Widened to 64 bits before multiplying, so a large vertex count cannot overflow the int32_t
    // product.
    return createBuffer(Kind::VertexBuffer, int64_t{vertexCount} * structure.byteSize(), usage);
}

void GlDevice::uploadVertices(GpuHandle buffer, std::span<const float> data) {
    upload(buffer, Kind::VertexBuffer, data.data(), static_cast<int64_t>(data.size_bytes()));
}

GpuHandle GlDevice::createIndexBuffer(int32_t indexCount, Usage usage) {
    // Indices are 32 bits wide, hence 4 bytes each; drawIndexed relies on the same width for its
    // type and offsets.
    return createBuffer(Kind::IndexBuffer, int64_t{indexCount} * 4, usage);
}

void GlDevice::uploadIndices(GpuHandle buffer, std::span<const uint32_t> data) {
    upload(buffer, Kind::IndexBuffer, data.data(), static_cast<int64_t>(data.size_bytes()));
}

GpuHandle GlDevice::createTexture(int32_t width, int32_t height, TextureFormat format, Usage) {
    Resource r{Kind::Texture};
    r.width = width;
    r.height = height;
    r.format = static_cast<int32_t>(format);
    GlTextureFormat f = glTextureFormat(format);
    glGenTextures(1, &r.name);
    glBindTexture(GL_TEXTURE_2D, r.name);
    // A null pointer allocates the level without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width, height, 0, f.format, f.type, nullptr);
    // Without mipmaps the texture is complete only when GL knows level 0 is the last.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Float texels hold data (bone matrices), read exactly; linear filtering of 32-bit
    // floats is not guaranteed either.
    GLint filter = format == TextureFormat::RGBA128 ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (format == TextureFormat::L8) {
        // Luminance: grey in every colour channel, opaque.
        const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_ONE};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    return add(r);
}

GpuHandle GlDevice::createTextureArray(int32_t width, int32_t height, int32_t layers, TextureFormat format, Usage) {
    Resource r{Kind::Texture};
    r.width = width;
    r.height = height;
    r.format = static_cast<int32_t>(format);
    r.layers = layers;
    GlTextureFormat f = glTextureFormat(format);
    glGenTextures(1, &r.name);
    glBindTexture(GL_TEXTURE_2D_ARRAY, r.name);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, f.internal, width, height, layers, 0, f.format, f.type, nullptr);
    // With mipmaps absent, the last level has to be named here too, or the array would count as
    // incomplete when sampled with a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Layers tile across the faces that sample them.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return add(r);
}

GpuHandle GlDevice::createTexture3D(int32_t width, int32_t height, int32_t depth, TextureFormat format, Usage) {
    Resource r{Kind::Texture};
    r.width = width;
    r.height = height;
    r.format = static_cast<int32_t>(format);
    r.depth = depth;
    GlTextureFormat f = glTextureFormat(format);
    glGenTextures(1, &r.name);
    glBindTexture(GL_TEXTURE_3D, r.name);
    glTexImage3D(GL_TEXTURE_3D, 0, f.internal, width, height, depth, 0, f.format, f.type, nullptr);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A volume ends at its edges: samples outside read the border cells.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_3D, 0);
    return add(r);
}

void GlDevice::generateMipmaps(GpuHandle texture, int32_t levels) {
    auto it = resources_.find(texture);
    // Needs a changeable entry for the byte count, so it searches the map directly instead of
    // using find(), which returns a const one.
    if (it == resources_.end() || it->second.kind != Kind::Texture || levels < 0) return;
    Resource& r = it->second;
    // Arrays, volumes and depth-only targets are bound to other targets or hold no colour, and an
    // empty texture has no level 0 to start from; they are left as they are.
    if (r.layers > 0 || r.depth > 0 || r.depthOnly || r.width == 0 || r.height == 0) return;
    glBindTexture(GL_TEXTURE_2D, r.name);
    // The last level is set before generating, because GL makes levels only up to it. With levels
    // 0 nothing is generated and sampling is limited to level 0. The texture's own minifying
    // filter uses no mipmaps, so the chain shows only through a sampler whose mipFilter is not 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
    if (levels > 0) glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The levels stay allocated once made: taking them out of use frees nothing.
    const int64_t bytes =
        textureBytes(r.width, r.height, 0, static_cast<TextureFormat>(r.format), levels, r.ownsDepth);
    // Only growth is counted. A 4 x 4 RGBA32 texture takes 64 bytes; with 2 levels it has 16 + 4 +
    // 1 texels, 84 bytes, so 20 are added. Going back to levels 0 gives 64 again, which is less
    // than 84 and changes nothing.
    if (bytes > r.bytes) {
        countLive(0, bytes - r.bytes);
        r.bytes = bytes;
    }
}

void GlDevice::uploadTexture(GpuHandle texture, std::span<const uint8_t> bytes) {
    const Resource* r = find(texture, Kind::Texture);
    if (!r || r->width == 0 || r->height == 0) return;
    const auto format = static_cast<TextureFormat>(r->format);
    // The product covers every layer or slice: 4 x 4 texels of 4 bytes in 3 layers need 192 bytes.
    // GL reads that much from the pointer without knowing the span's length, so a shorter span is
    // refused whole; extra bytes are ignored.
    const size_t needed = static_cast<size_t>(r->width) * static_cast<size_t>(r->height) *
                          static_cast<size_t>(bytesPerTexel(format)) * static_cast<size_t>(std::max(r->layers, 1)) *
                          static_cast<size_t>(std::max(r->depth, 1));
    if (bytes.size() < needed) return;
    GlTextureFormat f = glTextureFormat(format);
    if (r->depth > 0) {
        glBindTexture(GL_TEXTURE_3D, r->name);
        // Rows are tightly packed. At GL's default alignment of 4, a row of three 1-byte texels
        // would be read as 4 bytes and each later row would be shifted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, r->width, r->height, r->depth, f.format, f.type, bytes.data());
        glBindTexture(GL_TEXTURE_3D, 0);
        return;
    }
    if (r->layers > 0) {
        glBindTexture(GL_TEXTURE_2D_ARRAY, r->name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, r->width, r->height, r->layers, f.format, f.type,
                        bytes.data());
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, r->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, r->width, r->height, f.format, f.type, bytes.data());
}

namespace {

// A depth texture read by later passes, so a texture rather than a render buffer.
unsigned makeDepthTexture(int32_t width, int32_t height, bool stencil) {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    if (stencil)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

// Puts a depth texture (or none) in the bound frame buffer's depth and stencil slots.
void attachDepth(unsigned name, bool stencil) {
    // Empties both slots first. Attaching a depth-only texture fills just the depth slot, and the
    // stencil of an earlier packed texture would otherwise stay attached beside it.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    if (name != 0)
        glFramebufferTexture2D(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                               GL_TEXTURE_2D, name, 0);
}

}  // namespace

GpuHandle GlDevice::createRenderTarget(int32_t width, int32_t height, TextureFormat format,
                                       DepthStencilFormat depthStencil) {
    Resource r{Kind::Texture};
    r.width = width;
    r.height = height;
    r.format = static_cast<int32_t>(format);
    r.depthOnly = format == TextureFormat::DEPTH16;
    // The colour format starts as 8-bit RGBA and is replaced for the formats that need another;
    // the depth-only case comes last and leaves r.format as it was asked for.
    GlTextureFormat f{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    if (format == TextureFormat::RGBA64) f = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    if (format == TextureFormat::RGBA128) f = {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    if (format == TextureFormat::R16F) f = {GL_R16F, GL_RED, GL_HALF_FLOAT};
    if (r.depthOnly) f = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    glGenTextures(1, &r.name);
    glBindTexture(GL_TEXTURE_2D, r.name);
    glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width, height, 0, f.format, f.type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The frame buffer bound before is put back at the end, so a target can be created while
    // another is being drawn into.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &r.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, r.framebuffer);
    if (r.depthOnly) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r.name, 0);
        // Without a colour attachment, a draw or read buffer that names one would leave the frame
        // buffer incomplete, so both are set to none.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.name, 0);
        // Depth24Stencil8 gives a packed depth and stencil texture; every other depth format gets
        // 24-bit depth without stencil. ownsDepth marks the texture for deletion with this target
        // and makes shareDepth leave the target alone.
        if (depthStencil != DepthStencilFormat::NoDepthAndStencil) {
            r.hasStencil = depthStencil == DepthStencilFormat::Depth24Stencil8;
            r.depthStencil = makeDepthTexture(width, height, r.hasStencil);
            r.ownsDepth = true;
            attachDepth(r.depthStencil, r.hasStencil);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return add(r);
}

void GlDevice::shareDepth(GpuHandle target, GpuHandle source) {
    auto it = resources_.find(target);
    // Only a colour target without depth of its own can borrow one. Replacing an owned texture
    // here would lose the name that release() has to delete.
    if (it == resources_.end() || it->second.kind != Kind::Texture || it->second.framebuffer == 0 ||
        it->second.depthOnly || it->second.ownsDepth)
        return;
    Resource& r = it->second;
    const Resource* from = find(source, Kind::Texture);
    // A depth-only source lends its own texture, a colour source whatever depth it draws with,
    // borrowed depth included. With source 0 the name becomes 0, which attachDepth treats as
    // detaching. ownsDepth stays false, so releasing the borrower does not delete the texture.
    r.depthStencil = !from ? 0 : from->depthOnly ? from->name : from->depthStencil;
    r.hasStencil = from && !from->depthOnly && from->hasStencil;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, r.framebuffer);
    attachDepth(r.depthStencil, r.hasStencil);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Rows come in GL's order, the row at y 0 first, with no flip as in readDepth. A 64 x 32 target
// needs 8192 bytes in out; the sizes are widened before multiplying. GL converts the float formats
// to bytes while reading.
bool GlDevice::readTarget(GpuHandle target, std::span<uint8_t> out) {
    const Resource* r = find(target, Kind::Texture);
    if (!r || r->framebuffer == 0 || r->depthOnly || r->width <= 0 || r->height <= 0 ||
        out.size() < size_t(r->width) * size_t(r->height) * 4)
        return false;
    GLint previous = 0;
    // Only the read binding is changed and restored, so a target being drawn into stays the draw
    // target.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r->framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r->width, r->height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

bool GlDevice::copyTarget(GpuHandle to, GpuHandle from) {
    const Resource* d = find(to, Kind::Texture);
    const Resource* s = find(from, Kind::Texture);
    // The same target on both sides is refused too, since a blit onto itself would overlap. Sizes
    // must match, so the blit below never scales.
    if (!d || !s || d == s || d->framebuffer == 0 || s->framebuffer == 0 || d->depthOnly || s->depthOnly ||
        d->width != s->width || d->height != s->height)
        return false;
    // The read and draw bindings can differ, so each is saved and restored by itself.
    GLint read = 0, draw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d->framebuffer);
    // Only the first colour target: a pass of several may have left more attached.
    const GLenum first = GL_COLOR_ATTACHMENT0;
    // The draw buffer choice belongs to the frame buffer object and stays after the copy;
    // beginTarget sets it again for its own pass.
    glDrawBuffers(1, &first);
    // The scissor would cut a blit as well. It is not turned on again here, so a later draw that
    // needs it has to call setScissor.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, s->width, s->height, 0, 0, d->width, d->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    return true;
}

void GlDevice::beginTarget(std::span<const GpuHandle> targets) {
    const Resource* main = targets.empty() ? nullptr : find(targets[0], Kind::Texture);
    if (!main || main->framebuffer == 0) return;
    // Only the first begin saves what was bound. Beginning A and then B without an end between
    // them returns at endTarget to what was there before A, not to A.
    if (!inTarget_) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer_);
        glGetIntegerv(GL_VIEWPORT, previousViewport_);
        inTarget_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, main->framebuffer);
    glViewport(0, 0, main->width, main->height);
    // A depth-only target had its draw buffer set to none at creation, so there are no colour
    // attachments to arrange.
    if (main->depthOnly) return;
    // Colour target i of the programs goes to targets[i]; attachments of an earlier pass
    // beyond them are taken off.
    GLenum buffers[8] = {GL_COLOR_ATTACHMENT0};
    GLsizei count = 1;
    // Attachment 0 is the target's own texture and is never touched. The others belong to the
    // frame buffer object and outlast a pass: after a pass with 3 targets, one with 1 must take
    // attachments 1 and 2 off, or they would stay tied to it.
    for (size_t i = 1; i < 8; ++i) {
        const Resource* extra = i < targets.size() ? find(targets[i], Kind::Texture) : nullptr;
        const auto attachment = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, extra ? extra->name : 0, 0);
        if (extra) buffers[count++] = attachment;
    }
    glDrawBuffers(count, buffers);
}

// The masks opened here are not put back, since each draw sets its own through applyState. The
// scissor stays off until the next setScissor. An empty optional leaves that buffer's contents
// alone.
void GlDevice::clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) {
    // Every channel of the whole target, whatever masks and scissor drawing left behind.
    glDisable(GL_SCISSOR_TEST);
    GLbitfield bits = 0;
    if (argb) {
        for (GLuint i = 0; i < 8; ++i) glColorMaski(i, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const uint32_t c = *argb;
        // The colour is packed with alpha in the top byte: 0x80FF0000 gives red 1.0, green and
        // blue 0, and alpha 128/255, about 0.5.
        glClearColor(((c >> 16) & 255u) / 255.0f, ((c >> 8) & 255u) / 255.0f, (c & 255u) / 255.0f,
                     ((c >> 24) & 255u) / 255.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear obeys the write masks, so without this a pipeline that had depth writes off
        // would keep the old depth.
        glDepthMask(GL_TRUE);
        glClearDepth(*depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        glStencilMask(0xFFu);
        glClearStencil(*stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits != 0) glClear(bits);
}

void GlDevice::endTarget() {
    if (!inTarget_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
    inTarget_ = false;
}

namespace {

// What GL reports of a uniform's type, as the kind and component count it is written with.
ConstantSlot slotOfType(GLenum type) {
    // The location -1 and size 0 are filled in by linkProgram. Booleans are written as integers,
    // and the component count is that of one array element: 16 for a 4 x 4 matrix.
    switch (type) {
    case GL_FLOAT: return {-1, ConstantKind::Float, 1, 0};
    case GL_FLOAT_VEC2: return {-1, ConstantKind::Float, 2, 0};
    case GL_FLOAT_VEC3: return {-1, ConstantKind::Float, 3, 0};
    case GL_FLOAT_VEC4: return {-1, ConstantKind::Float, 4, 0};
    case GL_INT:
    case GL_BOOL: return {-1, ConstantKind::Int, 1, 0};
    case GL_INT_VEC2:
    case GL_BOOL_VEC2: return {-1, ConstantKind::Int, 2, 0};
    case GL_INT_VEC3:
    case GL_BOOL_VEC3: return {-1, ConstantKind::Int, 3, 0};
    case GL_INT_VEC4:
    case GL_BOOL_VEC4: return {-1, ConstantKind::Int, 4, 0};
    case GL_FLOAT_MAT2: return {-1, ConstantKind::Mat2, 4, 0};
    case GL_FLOAT_MAT3: return {-1, ConstantKind::Mat3, 9, 0};
    case GL_FLOAT_MAT4: return {-1, ConstantKind::Mat4, 16, 0};
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE: return {-1, ConstantKind::Sampler, 1, 0};
    default: break;
    }
    return {};
}

// An active name without the "[0]" GL appends to arrays.
std::string baseName(const char* name) {
    // Turns "lights[0]" into "lights", so callers look an array up by its declared name; a name
    // without the suffix is returned unchanged.
    std::string n(name);
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    return n;
}

// Returns a linked program the caller owns. If the fragment shader fails to compile, the vertex
// shader is deleted before the exception goes on, so a failed build leaves no GL object behind.
unsigned linkPair(const std::string& vertex, const std::string& fragment) {
    unsigned vs = compileShader(GL_VERTEX_SHADER, vertex);
    unsigned fs = 0;
    try {
        fs = compileShader(GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("programs do not link: ") + log);
}

GLenum glComparison(int32_t code) {
    // Indexed by the pipeline's comparison code, so the order of the table is part of the meaning:
    // 0 is always, 4 less, 5 less or equal. Codes outside 0 to 7 always pass.
    static constexpr GLenum kTable[] = {GL_ALWAYS, GL_NEVER,  GL_EQUAL,   GL_NOTEQUAL,
                                        GL_LESS,   GL_LEQUAL, GL_GREATER, GL_GEQUAL};
    return code >= 0 && code < 8 ? kTable[code] : GL_ALWAYS;
}

GLenum glStencilAction(int32_t code) {
    // Indexed by the action code in the same way; codes outside 0 to 7 keep the stored value.
    static constexpr GLenum kTable[] = {GL_KEEP, GL_ZERO,      GL_REPLACE, GL_INCR_WRAP,
                                        GL_INCR, GL_DECR_WRAP, GL_DECR,    GL_INVERT};
    return code >= 0 && code < 8 ? kTable[code] : GL_KEEP;
}

// Colour and alpha both take the source once and the target zero times: the source replaces
// the target. Min and max ignore the factors, so they never count as a copy.
bool isCopy(const int32_t* blend) {
    // Subtracting counts as well, since source x 1 - target x 0 is still the source. Reverse
    // subtract would give the negated source, so it does not.
    const auto copies = [](int32_t source, int32_t target, int32_t operation) {
        const GLenum op = glBlendOperation(operation);
        return glBlendFactor(source) == GL_ONE && glBlendFactor(target) == GL_ZERO &&
               (op == GL_FUNC_ADD || op == GL_FUNC_SUBTRACT);
    };
    return copies(blend[0], blend[1], blend[2]) && copies(blend[3], blend[4], blend[5]);
}

GLint glAddressing(int32_t code) {
    if (code == 0) return GL_REPEAT;
    if (code == 1) return GL_MIRRORED_REPEAT;
    return GL_CLAMP_TO_EDGE;
}

// Joins the two settings into GL's single minifying filter: filter 1 with mip 2 gives
// GL_LINEAR_MIPMAP_LINEAR, while filter 0 with mip 0 gives GL_NEAREST, which reads level 0 alone.
GLint glMinFilter(int32_t filter, int32_t mip) {
    const bool linear = filter != 0;
    if (mip == 0) return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == 1) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

}  // namespace

// Returns the shared program for this pair of sources, linking it on first use. Both shaders must
// be set, as they are read without a check. The entry is added only at the end, so a build that
// throws leaves nothing in the map. Uniform values belong to the program, so pipelines with equal
// sources also share the values last written.
std::map<GlDevice::ProgramKey, GlDevice::LinkedProgram>::iterator GlDevice::linkProgram(const PipelineState& pipeline) {
    ProgramKey key{pipeline.vertexShader->source(), pipeline.fragmentShader->source()};
    auto it = programs_.find(key);
    if (it != programs_.end()) return it;
    LinkedProgram p;
    p.name = linkPair(key.first, key.second);
    GLint count = 0;
    glGetProgramiv(p.name, GL_ACTIVE_UNIFORMS, &count);
    std::vector<std::string> samplers;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.name, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        ConstantSlot slot = slotOfType(type);
        // Types that cannot be written through setConstant are left out, so looking up their names
        // finds nothing.
        if (slot.kind == ConstantKind::None) continue;
        // The lookup uses the name as GL reports it, and the map the shortened one; size is the
        // number of array elements, 1 for a plain uniform.
        slot.location = glGetUniformLocation(p.name, name);
        slot.size = size;
        const std::string n = baseName(name);
        p.uniforms[n] = slot;
        if (slot.kind == ConstantKind::Sampler) samplers.push_back(n);
    }
    // Each sampler reads its own unit for good.
    std::sort(samplers.begin(), samplers.end());
    // glUniform1i writes to the program in use, so it has to be this one.
    glUseProgram(p.name);
    for (size_t u = 0; u < samplers.size(); ++u) {
        p.units[samplers[u]] = static_cast<int32_t>(u);
        glUniform1i(p.uniforms[samplers[u]].location, static_cast<GLint>(u));
    }
    glGetProgramiv(p.name, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(p.name, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        const GLint location = glGetAttribLocation(p.name, name);
        // Built-in inputs such as gl_VertexID report location -1 and need no buffer. The upper
        // bound keeps each slot within the bit mask and the loop of bindAttributes.
        if (location >= 0 && location < kMaxAttributes) p.attributes[name] = location;
    }
    return programs_.emplace(std::move(key), std::move(p)).first;
}

// Linking comes first and may throw; at that point no handle exists and no user has been counted.
// Each pipeline then adds one to its program's count, which release() takes off again.
GpuHandle GlDevice::compilePipeline(const PipelineState& pipeline) {
    Resource r{Kind::Program};
    r.program = linkProgram(pipeline);
    ++r.program->second.pipelines;
    r.name = r.program->second.name;
    PipelineGl& st = r.state;
    const int32_t blend[6] = {pipeline.blendSource,      pipeline.blendDestination,      pipeline.blendOperation,
                              pipeline.alphaBlendSource, pipeline.alphaBlendDestination, pipeline.alphaBlendOperation};
    std::copy(std::begin(blend), std::end(blend), st.blend);
    st.depthMode = pipeline.depthMode;
    st.depthWrite = pipeline.depthWrite;
    st.cullMode = pipeline.cullMode;
    st.depthClip = pipeline.depthClip;
    for (int i = 0; i < PipelineState::kAttachments; ++i) st.colorMasks[i] = pipeline.colorWriteBits(i);
    // One row per face in the order comparison, pass, depth fail, fail; applyState reads the
    // columns by these positions.
    const int32_t faces[2][4] = {{pipeline.stencilFrontMode, pipeline.stencilFrontBothPass,
                                  pipeline.stencilFrontDepthFail, pipeline.stencilFrontFail},
                                 {pipeline.stencilBackMode, pipeline.stencilBackBothPass, pipeline.stencilBackDepthFail,
                                  pipeline.stencilBackFail}};
    std::memcpy(st.stencil, faces, sizeof faces);
    st.stencilReference = pipeline.stencilReferenceValue;
    st.stencilReadMask = pipeline.stencilReadMask;
    st.stencilWriteMask = pipeline.stencilWriteMask;
    return add(r);
}

ConstantSlot GlDevice::findConstant(GpuHandle pipeline, const std::string& name) {
    const Resource* r = find(pipeline, Kind::Program);
    if (!r) return {};
    const auto& uniforms = r->program->second.uniforms;
    auto it = uniforms.find(name);
    return it == uniforms.end() ? ConstantSlot{} : it->second;
}

int32_t GlDevice::findTextureUnit(GpuHandle pipeline, const std::string& name) {
    const Resource* r = find(pipeline, Kind::Program);
    if (!r) return -1;
    const auto& units = r->program->second.units;
    auto it = units.find(name);
    return it == units.end() ? -1 : it->second;
}

void GlDevice::setConstant(const ConstantLocation& location, std::span<const float> values) {
    const Resource* r = find(location.pipeline(), Kind::Program);
    const ConstantSlot& slot = location.slot();
    if (!r || !location.declared()) return;
    // The largest declaration the engine's programs make is a few hundred floats.
    float fitted[1024];
    // The number of floats the uniform holds, cut to the local array. The span given to fit() has
    // this length, so it bounds what is passed on to GL, whatever the length of values.
    const auto n = static_cast<size_t>(std::min(slot.capacity(), 1024));
    ConstantLocation::fit(values, std::span<float>(fitted, n));
    // GL wants array elements rather than floats: 32 floats for a uniform of 4 x 4 matrices make
    // 2. The lower bound of 1 avoids dividing by zero for a slot without components.
    const GLsizei count = static_cast<GLsizei>(n / static_cast<size_t>(std::max(slot.components, 1)));
    // The glUniform calls write to the program in use, so it is selected first. It stays selected;
    // drawIndexed chooses its own.
    glUseProgram(r->name);
    switch (slot.kind) {
    case ConstantKind::Float:
        if (slot.components == 1) glUniform1fv(slot.location, count, fitted);
        if (slot.components == 2) glUniform2fv(slot.location, count, fitted);
        if (slot.components == 3) glUniform3fv(slot.location, count, fitted);
        if (slot.components == 4) glUniform4fv(slot.location, count, fitted);
        break;
    case ConstantKind::Mat2: glUniformMatrix2fv(slot.location, count, GL_FALSE, fitted); break;
    case ConstantKind::Mat3: glUniformMatrix3fv(slot.location, count, GL_FALSE, fitted); break;
    case ConstantKind::Mat4: glUniformMatrix4fv(slot.location, count, GL_FALSE, fitted); break;
    case ConstantKind::Int: {
        GLint ints[1024];
        // Converting a float outside the range of int is undefined in C++. Limiting it to 2.0e9
        // either way stays inside the largest value, 2147483647.
        for (size_t i = 0; i < n; ++i) ints[i] = static_cast<GLint>(std::clamp(fitted[i], -2.0e9f, 2.0e9f));
        if (slot.components == 1) glUniform1iv(slot.location, count, ints);
        if (slot.components == 2) glUniform2iv(slot.location, count, ints);
        if (slot.components == 3) glUniform3iv(slot.location, count, ints);
        if (slot.components == 4) glUniform4iv(slot.location, count, ints);
        break;
    }
    case ConstantKind::Sampler:  // units are fixed at link time
    case ConstantKind::None: break;
    }
}

// An integer uniform gets the value without passing through float, which is exact only up to
// 16777216: 16777217 would arrive as 16777216. Other kinds take the float path of setConstant.
void GlDevice::setConstantInt(const ConstantLocation& location, int32_t value) {
    const ConstantSlot& slot = location.slot();
    if (slot.kind != ConstantKind::Int) {
        const float f = static_cast<float>(value);
        setConstant(location, std::span<const float>(&f, 1));
        return;
    }
    const Resource* r = find(location.pipeline(), Kind::Program);
    if (!r || !location.declared()) return;
    // The value goes into the first component, and a vector gets zeros in the rest; for an array
    // only the first element is written.
    GLint ints[4] = {value, 0, 0, 0};
    glUseProgram(r->name);
    if (slot.components == 1) glUniform1iv(slot.location, 1, ints);
    if (slot.components == 2) glUniform2iv(slot.location, 1, ints);
    if (slot.components == 3) glUniform3iv(slot.location, 1, ints);
    if (slot.components == 4) glUniform4iv(slot.location, 1, ints);
}

// Indexing the map creates a 0 entry for a new unit, which is the sign to generate the sampler;
// later calls reuse it, and the destructor deletes it.
unsigned GlDevice::samplerOf(int32_t unit) {
    unsigned& s = samplers_[unit];
    if (s == 0) glGenSamplers(1, &s);
    return s;
}

void GlDevice::setSampler(int32_t unit, const SamplerState& sampler) {
    const unsigned s = samplerOf(unit);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, glAddressing(sampler.uAddressing));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, glAddressing(sampler.vAddressing));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, glAddressing(sampler.wAddressing));
    // Comparing forces linear filters without mipmaps, whatever the filter fields say.
    if (sampler.compare) {
        // A shadow map: each tap compares, and linear filtering blends the results.
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        // The sampler object is kept per unit, so comparison left on by an earlier shadow map has
        // to be turned off for an ordinary texture.
        glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, glMinFilter(sampler.minFilter, sampler.mipFilter));
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, sampler.magFilter != 0 ? GL_LINEAR : GL_NEAREST);
    }
    // A bound sampler object takes the place of the texture's own parameters on this unit, until
    // setTexture unbinds it.
    glBindSampler(static_cast<GLuint>(unit), s);
}

void GlDevice::setScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width < 0) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // GL counts rows from the bottom of the target being drawn.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glEnable(GL_SCISSOR_TEST);
    // Turns a top-left rectangle into GL's bottom-left one: in a viewport 600 high, y 10 with
    // height 100 starts at 600 - 10 - 100 = 490. A negative height counts as 0, which draws
    // nothing, because GL rejects negative sizes. The height comes from the current viewport, so
    // the target has to be begun before its scissor is set.
    glScissor(x, viewport[3] - y - std::max(height, 0), width, std::max(height, 0));
}

// GL allows one running query of this type, so a count already under way is ended and its result
// dropped. The query object is made once and reused.
void GlDevice::beginSampleCount() {
    if (counting_) glEndQuery(GL_SAMPLES_PASSED);
    if (sampleQuery_ == 0) glGenQueries(1, &sampleQuery_);
    glBeginQuery(GL_SAMPLES_PASSED, sampleQuery_);
    counting_ = true;
}

int64_t GlDevice::endSampleCount() {
    if (!counting_) return -1;
    counting_ = false;
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 passed = 0;
    // Asking for the result makes the call wait until the GPU has finished the counted draws.
    glGetQueryObjectui64v(sampleQuery_, GL_QUERY_RESULT, &passed);
    // The unsigned count is capped at the largest int64_t, so it can never turn negative and be
    // taken for the -1 of a call without a begin.
    return int64_t(std::min<GLuint64>(passed, uint64_t(INT64_MAX)));
}

bool GlDevice::readDepth(int32_t width, int32_t height, std::span<uint16_t> out) {
    if (!inTarget_ || width <= 0 || height <= 0 || out.size() < size_t(width) * size_t(height)) return false;
    GLint attached = GL_NONE;
    // A target can be drawn into without depth, its own or shared; reading then would be a GL
    // error, so the attachment is asked for first.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &attached);
    if (attached == GL_NONE) return false;
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Rows of 16-bit values are packed without gaps. With an alignment of 4, a width of 3 would
    // take 8 bytes a row instead of 6 and write past the size checked above.
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL counts rows from the bottom.
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(out.begin() + ptrdiff_t(top) * width, out.begin() + ptrdiff_t(top + 1) * width,
                         out.begin() + ptrdiff_t(bottom) * width);
    return true;
}

// The counts are taken off with the bytes stored in the entry, which include mipmap levels added
// later, so they match what was counted. An unknown handle is ignored, so releasing twice does
// nothing the second time.
void GlDevice::release(GpuHandle handle) {
    auto it = resources_.find(handle);
    if (it == resources_.end()) return;
    Resource& r = it->second;
    if (r.kind != Kind::Program) countLive(r.kind == Kind::Texture ? -1 : 0, -r.bytes);
    switch (r.kind) {
    case Kind::VertexBuffer:
    case Kind::IndexBuffer: glDeleteBuffers(1, &r.name); break;
    case Kind::Texture:
        glDeleteTextures(1, &r.name);
        if (r.framebuffer != 0) glDeleteFramebuffers(1, &r.framebuffer);
        // Borrowed depth belongs to the target that made it and is not deleted here.
        if (r.ownsDepth) glDeleteTextures(1, &r.depthStencil);
        break;
    case Kind::Program:
        // The program goes only with its last pipeline: of two pipelines with equal sources,
        // releasing the first leaves a count of 1 and the program in place. The stored iterator
        // stays valid while other programs come and go, because a std::map never moves its
        // entries.
        if (--r.program->second.pipelines == 0) {
            glDeleteProgram(r.name);
            programs_.erase(r.program);
        }
        break;
    }
    resources_.erase(it);
}

// Sets each part of the state whatever was set before, so a draw does not depend on the pipeline
// of the previous one, nor on the masks that clear() opened.
void GlDevice::applyState(const PipelineGl& st) {
    const int32_t* b = st.blend;
    // Source over nothing is a copy: with blending off the rasteriser never reads the target.
    if (isCopy(b)) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
    // Indices 0 to 2 are the colour's source, target and operation, 3 to 5 those of alpha. GL
    // takes both pairs of factors in one call and both operations in another.
    glBlendFuncSeparate(glBlendFactor(b[0]), glBlendFactor(b[1]), glBlendFactor(b[3]), glBlendFactor(b[4]));
    glBlendEquationSeparate(glBlendOperation(b[2]), glBlendOperation(b[5]));
    // With the test off GL writes no depth either, so writes keep the test on at always.
    if (st.depthMode == 0 && !st.depthWrite) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(glComparison(st.depthMode));
    }
    glDepthMask(st.depthWrite ? GL_TRUE : GL_FALSE);
    // Mode 2 draws both sides, 0 removes back faces and any other value front faces; a face is at
    // the front when its corners run counter-clockwise.
    if (st.cullMode == 2) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(st.cullMode == 0 ? GL_BACK : GL_FRONT);
    }
    // Clamping is the opposite of clipping: with it on, geometry beyond the near and far planes is
    // kept and its depth is limited to the range.
    if (st.depthClip)
        glDisable(GL_DEPTH_CLAMP);
    else
        glEnable(GL_DEPTH_CLAMP);
    for (GLuint i = 0; i < 8; ++i) {
        // One bit per channel from red up to alpha: a mask of 5 writes red and blue, 15 all four,
        // 0 nothing.
        const uint8_t m = st.colorMasks[i];
        glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
    }
    // Always-pass and keep everywhere is no stencil test; with the test off the rasteriser
    // leaves the stencil buffer alone.
    const auto passes = [](int32_t mode) { return glComparison(mode) == GL_ALWAYS; };
    const auto keeps = [](int32_t action) { return glStencilAction(action) == GL_KEEP; };
    // Both faces have to pass always and keep on all three outcomes; one face that does anything
    // else keeps the test on for both.
    bool noStencil = true;
    for (const int32_t* s : {st.stencil[0], st.stencil[1]})
        noStencil = noStencil && passes(s[0]) && keeps(s[1]) && keeps(s[2]) && keeps(s[3]);
    if (noStencil) glDisable(GL_STENCIL_TEST);
    else glEnable(GL_STENCIL_TEST);
    const GLenum faces[2] = {GL_FRONT, GL_BACK};
    for (int f = 0; f < 2; ++f) {
        const int32_t* s = st.stencil[f];
        glStencilFuncSeparate(faces[f], glComparison(s[0]), st.stencilReference,
                              static_cast<GLuint>(st.stencilReadMask));
        // GL wants the actions as stencil fail, depth fail, pass, which is the reverse of the
        // stored order, hence 3, 2, 1.
        glStencilOpSeparate(faces[f], glStencilAction(s[3]), glStencilAction(s[2]), glStencilAction(s[1]));
        glStencilMaskSeparate(faces[f], static_cast<GLuint>(st.stencilWriteMask));
    }
}

// Needs the vertex buffer bound to GL_ARRAY_BUFFER beforehand, because glVertexAttribPointer
// remembers the buffer bound at the time of the call.
void GlDevice::bindAttributes(const LinkedProgram& program, const VertexStructure& structure) {
    // Each element feeds the program's input of the same name; inputs the structure lacks
    // and elements the program does not read are left out.
    const auto& elements = structure.elements();
    const GLsizei stride = structure.byteSize();
    // One bit per attribute slot fed by this draw, compared below with the slots left on by the
    // draw before.
    uint32_t enabled = 0;
    for (int32_t i = 0; i < structure.size(); ++i) {
        const auto& e = elements[static_cast<size_t>(i)];
        auto it = program.attributes.find(e.name);
        if (it == program.attributes.end()) continue;
        const auto slot = static_cast<GLuint>(it->second);
        glEnableVertexAttribArray(slot);
        // The pointer argument is a byte offset into the bound buffer, and the stride is the size
        // of a whole vertex, so elements lie interleaved.
        glVertexAttribPointer(slot, floatsOf(e.data), GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(structure.offsetOf(i))));
        enabled |= 1u << slot;
    }
    // Turns off slots that only the previous draw used: with 0, 1 and 2 on before and 0 and 1 now,
    // slot 2 goes off. Left on, it would still read from its old buffer, which may be shorter or
    // already released.
    for (GLuint slot = 0; slot < static_cast<GLuint>(kMaxAttributes); ++slot)
        if ((enabledAttributes_ & ~enabled & (1u << slot)) != 0) glDisableVertexAttribArray(slot);
    enabledAttributes_ = enabled;
}

// A handle that names nothing, or a missing structure, skips the draw without an error.
void GlDevice::drawIndexed(const DrawCall& call) {
    const Resource* program = find(call.pipeline, Kind::Program);
    const Resource* vertices = find(call.vertexBuffer, Kind::VertexBuffer);
    const Resource* indices = find(call.indexBuffer, Kind::IndexBuffer);
    if (!program || !vertices || !indices || !call.structure) return;
    // The range was cut to the index buffer's count; this guards the bytes themselves.
    if ((int64_t{call.start} + call.count) * 4 > indices->bytes) return;
    // The vertex array object comes first: the attribute pointers and the index buffer binding set
    // below are stored in it.
    glBindVertexArray(vertexArray_);
    glUseProgram(program->name);
    applyState(program->state);
    glBindBuffer(GL_ARRAY_BUFFER, vertices->name);
    bindAttributes(program->program->second, *call.structure);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->name);
    glDrawElements(GL_TRIANGLES, call.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(call.start) * 4));
}

void GlDevice::setTexture(int32_t unit, GpuHandle texture) {
    const Resource* r = find(texture, Kind::Texture);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    // Volumes and arrays have binding points of their own, and the one used here has to match the
    // one the texture was created with. An unknown handle binds 0 to the 2D point, which leaves
    // that point without a texture.
    glBindTexture(r && r->depth > 0 ? GL_TEXTURE_3D : r && r->layers > 0 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D,
                  r ? r->name : 0);
    glActiveTexture(GL_TEXTURE0 + scratchUnit_);
    // The texture's own sampling holds until the unit's sampler is set again.
    glBindSampler(static_cast<GLuint>(unit), 0);
}

void GlDevice::setTextureDepth(int32_t unit, GpuHandle texture) {
    const Resource* r = find(texture, Kind::Texture);
    // A depth-only target is itself the depth texture; a colour target gives the depth it draws
    // with, its own or borrowed. Without one the name is 0, which unbinds the unit's 2D texture.
    const GLuint name = !r ? 0 : r->depthOnly ? r->name : r->depthStencil;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, name);
    glActiveTexture(GL_TEXTURE0 + scratchUnit_);
    // Removes the unit's sampler, as setTexture does, so a shadow map needs its setSampler call
    // with compare after this one.
    glBindSampler(static_cast<GLuint>(unit), 0);
}

}  // namespace platform::graphics4
