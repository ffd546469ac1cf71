/*
 * Keeps the GPU's side of things in memory: each creation makes an entry in one of three maps
 * under a new handle, uploads store their data in that entry, and uploads, draws and state calls
 * also add a line of text to a log. Creation fills the entry first and then reports it to the
 * counters shared by the devices through live(); release and the destructor take the same amounts
 * off again. With recording off, the log, the draw list and the stored uniform values stay as they
 * are, while resources, uploads and sample counting carry on.
 */
#include "platform/graphics4/FakeDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Image.h"
#include "platform/graphics4/ConstantLocation.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexStructure.h"

namespace platform::graphics4 {

namespace {

// The shortest text that reads back as the same float.
std::string formatFloat(float v) {
    char buf[32];
    // Tries more digits until the text parses back to v. The float nearest 0.1 is done at one
    // digit, "0.1", while the one nearest 1/3 needs eight, "0.33333334". Nine digits are enough
    // for every finite float; a NaN equals nothing, so it just runs the loop to its end.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace

// rfind from position 0 can match only at the start of the text. The match is on characters, not
// words: "createTexture" also counts the createTextureArray and createTexture3D lines, so a prefix
// ending in a space counts one kind alone.
int FakeDevice::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Joins the parts with single spaces, as in "uploadVertices 3 24" for 24 floats into handle 3.
// Without detail no space is left at the end, so whole lines can be compared.
void FakeDevice::record(const std::string& what, GpuHandle handle, const std::string& detail) {
    if (!recording) return;
    calls.push_back(what + " " + std::to_string(handle) + (detail.empty() ? "" : " " + detail));
}

GpuHandle FakeDevice::createVertexBuffer(const VertexStructure& structure, int32_t vertexCount, Usage usage) {
    GpuHandle h = newHandle();
    Buffer& b = buffers[h];
    b.count = vertexCount;
    b.usage = usage;
    // One float per 4 bytes of the structure: 10 vertices of 32 bytes give 80 floats, all zero
    // until an upload. Uploads never resize the vector, so the byte count reported for the buffer
    // stays true.
    b.vertices.assign(static_cast<size_t>(vertexCount) * static_cast<size_t>(structure.byteSize() / 4), 0.0f);
    record("createVertexBuffer", h);
    // live() reads the sizes from the map entry, so it has to come after they are set.
    live(h, +1);
    return h;
}

void FakeDevice::uploadVertices(GpuHandle buffer, std::span<const float> data) {
    auto it = buffers.find(buffer);
    // An index buffer lives in the same map, so the flag is checked as well as the handle; a
    // mismatch changes nothing and logs nothing.
    if (it == buffers.end() || it->second.indices) return;
    Buffer& b = it->second;
    // Like the GPU: what does not fit is dropped.
    std::copy_n(data.begin(), std::min(data.size(), b.vertices.size()), b.vertices.begin());
    ++b.uploads;
    // Logs how many floats were handed over, not how many fitted: 100 floats into a buffer of 80
    // store 80 and log 100.
    record("uploadVertices", buffer, std::to_string(data.size()));
}

GpuHandle FakeDevice::createIndexBuffer(int32_t indexCount, Usage usage) {
    GpuHandle h = newHandle();
    Buffer& b = buffers[h];
    b.indices = true;
    b.count = indexCount;
    b.usage = usage;
    b.indexData.assign(static_cast<size_t>(indexCount), 0u);
    record("createIndexBuffer", h);
    live(h, +1);
    return h;
}

void FakeDevice::uploadIndices(GpuHandle buffer, std::span<const uint32_t> data) {
    auto it = buffers.find(buffer);
    if (it == buffers.end() || !it->second.indices) return;
    Buffer& b = it->second;
    std::copy_n(data.begin(), std::min(data.size(), b.indexData.size()), b.indexData.begin());
    ++b.uploads;
    record("uploadIndices", buffer, std::to_string(data.size()));
}

// The usage is not kept, and texels stay empty until uploadTexture; the size reported as live
// comes from width, height and format instead.
GpuHandle FakeDevice::createTexture(int32_t width, int32_t height, TextureFormat format, Usage) {
    GpuHandle h = newHandle();
    Texture& t = textures[h];
    t.width = width;
    t.height = height;
    t.format = static_cast<int32_t>(format);
    record("createTexture", h,
           std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(static_cast<int32_t>(format)));
    live(h, +1);
    return h;
}

GpuHandle FakeDevice::createTextureArray(int32_t width, int32_t height, int32_t layers, TextureFormat format, Usage) {
    GpuHandle h = newHandle();
    Texture& t = textures[h];
    t.width = width;
    t.height = height;
    t.format = static_cast<int32_t>(format);
    t.layers = layers;
    record("createTextureArray", h,
           std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(layers) + " " +
               std::to_string(static_cast<int32_t>(format)));
    live(h, +1);
    return h;
}

GpuHandle FakeDevice::createTexture3D(int32_t width, int32_t height, int32_t depth, TextureFormat format, Usage) {
    GpuHandle h = newHandle();
    Texture& t = textures[h];
    t.width = width;
    t.height = height;
    t.format = static_cast<int32_t>(format);
    t.depth = depth;
    record("createTexture3D", h,
           std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth) + " " +
               std::to_string(static_cast<int32_t>(format)));
    live(h, +1);
    return h;
}

// Takes the bytes at whatever length they have, without comparing them with the texture's size,
// and replaces the earlier texels whole.
void FakeDevice::uploadTexture(GpuHandle texture, std::span<const uint8_t> bytes) {
    auto it = textures.find(texture);
    if (it == textures.end()) return;
    it->second.texels.assign(bytes.begin(), bytes.end());
    ++it->second.uploads;
    record("uploadTexture", texture, std::to_string(bytes.size()));
}

GpuHandle FakeDevice::createRenderTarget(int32_t width, int32_t height, TextureFormat format,
                                         DepthStencilFormat depthStencil) {
    GpuHandle h = newHandle();
    Texture& t = textures[h];
    t.width = width;
    t.height = height;
    t.format = static_cast<int32_t>(format);
    t.depthStencil = static_cast<int32_t>(depthStencil);
    record("createRenderTarget", h,
           std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(t.format) + " " +
               std::to_string(t.depthStencil));
    live(h, +1);
    return h;
}

// Stores the source as given, 0 included, and does so even when recording is off; the source is
// not looked up.
void FakeDevice::shareDepth(GpuHandle target, GpuHandle source) {
    auto it = textures.find(target);
    if (it == textures.end()) return;
    it->second.depthFrom = source;
    record("shareDepth", target, std::to_string(source));
}

// Builds its line by hand because record() takes a single handle: targets 4 and 7 give
// "beginTarget 4 7".
void FakeDevice::beginTarget(std::span<const GpuHandle> targets) {
    if (!recording) return;
    std::string text = "beginTarget";
    for (GpuHandle t : targets) text += " " + std::to_string(t);
    calls.push_back(text);
}

void FakeDevice::clear(std::optional<uint32_t>, std::optional<double>, std::optional<int>) {
    if (recording) calls.push_back("clear");
}

void FakeDevice::endTarget() {
    if (recording) calls.push_back("endTarget");
}

// Copies the fixed-function state, so changing the pipeline object afterwards does not alter the
// entry. The shader sources are not read, so no program error can come from here.
GpuHandle FakeDevice::compilePipeline(const PipelineState& pipeline) {
    GpuHandle h = newHandle();
    Pipeline& p = pipelines[h];
    const int32_t blend[6] = {pipeline.blendSource,      pipeline.blendDestination,      pipeline.blendOperation,
                              pipeline.alphaBlendSource, pipeline.alphaBlendDestination, pipeline.alphaBlendOperation};
    std::copy(std::begin(blend), std::end(blend), p.blend);
    p.depthMode = pipeline.depthMode;
    p.depthWrite = pipeline.depthWrite;
    p.cullMode = pipeline.cullMode;
    p.depthClip = pipeline.depthClip;
    for (int i = 0; i < PipelineState::kAttachments; ++i) p.colorMasks[i] = pipeline.colorWriteBits(i);
    // Flat order: indices 0 to 3 are the front face, 4 to 7 the back face, 8 the reference value,
    // 9 the read mask and 10 the write mask.
    const int32_t stencil[11] = {
        pipeline.stencilFrontMode,     pipeline.stencilFrontBothPass, pipeline.stencilFrontDepthFail,
        pipeline.stencilFrontFail,     pipeline.stencilBackMode,      pipeline.stencilBackBothPass,
        pipeline.stencilBackDepthFail, pipeline.stencilBackFail,      pipeline.stencilReferenceValue,
        pipeline.stencilReadMask,      pipeline.stencilWriteMask};
    std::copy(std::begin(stencil), std::end(stencil), p.stencil);
    record("compilePipeline", h);
    return h;
}

void FakeDevice::release(GpuHandle handle) {
    if (!owns(handle)) return;
    // The counts come from the entry, so they are taken off before it is erased. A handle is in
    // one map only, which makes the other two erases do nothing.
    live(handle, -1);
    buffers.erase(handle);
    textures.erase(handle);
    pipelines.erase(handle);
    record("release", handle);
}

// Floats and indices both take 4 bytes, so 80 floats count as 320. A pipeline handle matches
// neither map and counts nothing. Layers and depth are never both set by the creation methods, so
// their maximum is the number of slices.
void FakeDevice::live(GpuHandle h, int32_t sign) {
    if (auto b = buffers.find(h); b != buffers.end())
        countLive(0, sign * int64_t(b->second.vertices.size() + b->second.indexData.size()) * 4);
    if (auto t = textures.find(h); t != textures.end()) {
        const Texture& x = t->second;
        countLive(sign, sign * textureBytes(x.width, x.height, std::max(x.layers, x.depth),
                                            static_cast<TextureFormat>(x.format), 0, x.depthStencil != 0));
    }
}

// The counters are static and outlive the device, so whatever was not released is taken off here.
FakeDevice::~FakeDevice() {
    for (const auto& [h, b] : buffers) live(h, -1);
    for (const auto& [h, t] : textures) live(h, -1);
}

bool FakeDevice::owns(GpuHandle handle) const {
    return buffers.count(handle) || textures.count(handle) || pipelines.count(handle);
}

void FakeDevice::pipelineSet(GpuHandle pipeline) {
    if (recording) calls.push_back("setPipeline " + std::to_string(pipeline));
}

void FakeDevice::drawIndexed(const DrawCall& call) {
    // Comes before the recording test so that sample counts work with recording off. A draw of no
    // indices does not count as one.
    counted_ = counted_ || (counting_ && call.count > 0);
    if (!recording) return;
    draws.push_back(call);
    calls.push_back("draw " + std::to_string(call.start) + " " + std::to_string(call.count));
}

void FakeDevice::setTexture(int32_t unit, GpuHandle texture) {
    if (recording) calls.push_back("setTexture " + std::to_string(unit) + " " + std::to_string(texture));
}

void FakeDevice::setSampler(int32_t unit, const SamplerState& s) {
    if (!recording) return;
    calls.push_back("setSampler " + std::to_string(unit) + " " + std::to_string(s.uAddressing) + " " +
                    std::to_string(s.vAddressing) + " " + std::to_string(s.wAddressing) + " " +
                    std::to_string(s.minFilter) + " " + std::to_string(s.magFilter) + " " +
                    std::to_string(s.mipFilter) + " " + (s.compare ? "1" : "0"));
}

ConstantSlot FakeDevice::findConstant(GpuHandle pipeline, const std::string&) {
    // Every name is declared, as a float array long enough for any value handed over.
    return pipelines.count(pipeline) ? ConstantSlot{0, ConstantKind::Float, 1, 1024} : ConstantSlot{};
}

int32_t FakeDevice::findTextureUnit(GpuHandle pipeline, const std::string& name) {
    // Units in order of first request, per pipeline.
    auto it = pipelines.find(pipeline);
    // Checked before units_ is indexed, since indexing would create an empty entry for an unknown
    // pipeline.
    if (it == pipelines.end()) return -1;
    auto& units = units_[pipeline];
    auto u = units.find(name);
    if (u != units.end()) return u->second;
    // The size is read before the name is inserted, so the first name gets 0 and the second 1;
    // asking again returns the number already given.
    const auto next = static_cast<int32_t>(units.size());
    units[name] = next;
    return next;
}

void FakeDevice::setConstant(const ConstantLocation& location, std::span<const float> values) {
    if (!recording || !location.declared()) return;
    auto it = pipelines.find(location.pipeline());
    if (it == pipelines.end()) return;
    // Keeps only the latest values under the name; the log line below keeps each earlier write
    // too.
    it->second.constants[location.name()].assign(values.begin(), values.end());
    std::string text = "setConstant " + std::to_string(location.pipeline()) + " " + location.name();
    for (float v : values) text += " " + formatFloat(v);
    calls.push_back(text);
}

// Logged as a setConstant line, since the value goes through there as a float.
void FakeDevice::setConstantInt(const ConstantLocation& location, int32_t value) {
    const float f = static_cast<float>(value);
    setConstant(location, std::span<const float>(&f, 1));
}

void FakeDevice::setScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (recording)
        calls.push_back("scissor " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                        std::to_string(height));
}

void FakeDevice::beginSampleCount() {
    counting_ = true;
    counted_ = false;
    if (recording) calls.push_back("beginSampleCount");
}

int64_t FakeDevice::endSampleCount() {
    if (recording) calls.push_back("endSampleCount");
    if (!counting_) return -1;
    counting_ = false;
    return counted_ ? -1 : 0;
}

}  // namespace platform::graphics4
