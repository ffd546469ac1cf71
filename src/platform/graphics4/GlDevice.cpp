#include "platform/graphics4/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/Image.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexStructure.h"

namespace platform::graphics4 {

namespace {

// Every GL 3.3 implementation offers at least this many vertex attributes.
constexpr int32_t kMaxAttributes = 16;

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

GLenum glUsage(Usage usage) {
    return usage == Usage::DynamicUsage ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
}

struct GlTextureFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

GlTextureFormat glTextureFormat(TextureFormat format) {
    switch (format) {
    case TextureFormat::L8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::RGBA128: return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case TextureFormat::RGBA32: break;
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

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
}

GlDevice::~GlDevice() {
    while (!resources_.empty()) release(resources_.begin()->first);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray_);
}

const GlDevice::Resource* GlDevice::find(GpuHandle handle, Kind kind) const {
    auto it = resources_.find(handle);
    return it != resources_.end() && it->second.kind == kind ? &it->second : nullptr;
}

GpuHandle GlDevice::add(const Resource& resource) {
    GpuHandle h = newHandle();
    resources_[h] = resource;
    return h;
}

bool GlDevice::owns(GpuHandle handle) const {
    return resources_.count(handle) != 0;
}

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
    return createBuffer(Kind::VertexBuffer, int64_t{vertexCount} * structure.byteSize(), usage);
}

void GlDevice::uploadVertices(GpuHandle buffer, std::span<const float> data) {
    upload(buffer, Kind::VertexBuffer, data.data(), static_cast<int64_t>(data.size_bytes()));
}

GpuHandle GlDevice::createIndexBuffer(int32_t indexCount, Usage usage) {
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
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Layers tile across the faces that sample them.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return add(r);
}

void GlDevice::uploadTexture(GpuHandle texture, std::span<const uint8_t> bytes) {
    const Resource* r = find(texture, Kind::Texture);
    if (!r || r->width == 0 || r->height == 0) return;
    const auto format = static_cast<TextureFormat>(r->format);
    const size_t needed = static_cast<size_t>(r->width) * static_cast<size_t>(r->height) *
                          static_cast<size_t>(bytesPerTexel(format)) * static_cast<size_t>(std::max(r->layers, 1));
    if (bytes.size() < needed) return;
    GlTextureFormat f = glTextureFormat(format);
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

GpuHandle GlDevice::compilePipeline(const PipelineState& pipeline) {
    unsigned vs = compileShader(GL_VERTEX_SHADER, pipeline.vertexShader->source());
    unsigned fs = 0;
    try {
        fs = compileShader(GL_FRAGMENT_SHADER, pipeline.fragmentShader->source());
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    Resource r{Kind::Program};
    r.name = glCreateProgram();
    glAttachShader(r.name, vs);
    glAttachShader(r.name, fs);
    // The structure's element order is the attribute slot order that draws set up.
    const auto& elements = pipeline.inputLayout->elements();
    for (size_t i = 0; i < elements.size() && i < static_cast<size_t>(kMaxAttributes); ++i)
        glBindAttribLocation(r.name, static_cast<GLuint>(i), elements[i].name.c_str());
    glLinkProgram(r.name);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(r.name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(r.name, sizeof log, nullptr, log);
        glDeleteProgram(r.name);
        throw std::runtime_error(std::string("programs do not link: ") + log);
    }
    const int32_t blend[6] = {pipeline.blendSource,      pipeline.blendDestination,      pipeline.blendOperation,
                              pipeline.alphaBlendSource, pipeline.alphaBlendDestination, pipeline.alphaBlendOperation};
    std::copy(std::begin(blend), std::end(blend), r.blend);
    return add(r);
}

void GlDevice::release(GpuHandle handle) {
    auto it = resources_.find(handle);
    if (it == resources_.end()) return;
    Resource& r = it->second;
    switch (r.kind) {
    case Kind::VertexBuffer:
    case Kind::IndexBuffer: glDeleteBuffers(1, &r.name); break;
    case Kind::Texture: glDeleteTextures(1, &r.name); break;
    case Kind::Program: glDeleteProgram(r.name); break;
    }
    resources_.erase(it);
}

void GlDevice::applyBlend(const Resource& program) {
    const int32_t* b = program.blend;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(glBlendFactor(b[0]), glBlendFactor(b[1]), glBlendFactor(b[3]), glBlendFactor(b[4]));
    glBlendEquationSeparate(glBlendOperation(b[2]), glBlendOperation(b[5]));
}

void GlDevice::bindAttributes(const VertexStructure& structure) {
    const auto& elements = structure.elements();
    const int32_t used = std::min(structure.size(), kMaxAttributes);
    const GLsizei stride = structure.byteSize();
    for (int32_t i = 0; i < used; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribPointer(static_cast<GLuint>(i), floatsOf(elements[static_cast<size_t>(i)].data), GL_FLOAT,
                              GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(structure.offsetOf(i))));
    }
    for (int32_t i = used; i < enabledAttributes_; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));
    enabledAttributes_ = used;
}

void GlDevice::drawIndexed(const DrawCall& call) {
    const Resource* program = find(call.pipeline, Kind::Program);
    const Resource* vertices = find(call.vertexBuffer, Kind::VertexBuffer);
    const Resource* indices = find(call.indexBuffer, Kind::IndexBuffer);
    if (!program || !vertices || !indices || !call.structure) return;
    // The range was cut to the index buffer's count; this guards the bytes themselves.
    if ((int64_t{call.start} + call.count) * 4 > indices->bytes) return;
    glBindVertexArray(vertexArray_);
    glUseProgram(program->name);
    applyBlend(*program);
    glBindBuffer(GL_ARRAY_BUFFER, vertices->name);
    bindAttributes(*call.structure);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->name);
    glDrawElements(GL_TRIANGLES, call.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(call.start) * 4));
}

void GlDevice::setTexture(int32_t unit, GpuHandle texture) {
    const Resource* r = find(texture, Kind::Texture);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(r && r->layers > 0 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D, r ? r->name : 0);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace platform::graphics4
