/*
 * Builds the list of embedded GPU programs once, then creates their shader objects and links the
 * pairs used for drawing. The program list is shared state: init fills in its handles, the lookups
 * by file name read them, and reset empties them while keeping names and sources. Because the list
 * outlives a reset, init can run again afterwards. Scripts reach the same list elements through
 * the statics set up in reflect.
 */
#include "platform/Shaders.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ShaderSource.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexStructure.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace platform {

namespace {

// Makes a file name usable as an identifier: "solidcolor2d.vert" becomes "solidcolor2d_vert". Two
// files that differ only in these characters would end up with the same field name.
std::string fieldOf(std::string_view file) {
    std::string field(file);
    std::replace(field.begin(), field.end(), '.', '_');
    std::replace(field.begin(), field.end(), '-', '_');
    return field;
}

bool endsWith(std::string_view s, std::string_view tail) {
    // The size test must come first, since the subtraction would wrap around for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Pipelines of the linked pairs, kept so each pair stays linked for the pipelines that
// the shaders build later.
std::vector<rt::Ref<graphics4::PipelineState>>& linkedPairs() {
    static std::vector<rt::Ref<graphics4::PipelineState>> pipelines;
    return pipelines;
}

// Kept apart from the program list, so asking whether init has run does not build that list.
bool& initDone() {
    static bool done = false;
    return done;
}

// Matches the whole file name, extension and case included. The result points into the shared list
// and stays valid as long as that list is neither resized nor reordered.
const Shaders::Program* findProgram(std::string_view file) {
    for (const Shaders::Program& p : Shaders::programs())
        if (p.file == file) return &p;
    return nullptr;
}

}  // namespace

// The list is built on the first call from the embedded sources alone and needs no GPU, so names
// and sources can be read before init. The shader handles stay null until then.
std::vector<Shaders::Program>& Shaders::programs() {
    static std::vector<Program> list = [] {
        std::vector<Program> made;
        for (int i = 0; i < kShaderSourceCount; ++i) {
            Program p;
            p.file = kShaderSources[i].file;
            p.field = fieldOf(p.file);
            // Anything that does not end in ".vert" is treated as a fragment program.
            p.vertex = endsWith(p.file, ".vert");
            p.data = rt::String(kShaderSources[i].source);
            made.push_back(std::move(p));
        }
        // Byte order of the field names, as scripts list the statics.
        std::sort(made.begin(), made.end(), [](const Program& a, const Program& b) { return a.field < b.field; });
        return made;
    }();
    return list;
}

// A file may appear in several pairs, as "object.vert" does, and its one shader object is then
// shared between them. Each name must match an embedded file exactly and stand in the column of
// its kind, or init throws.
const std::vector<std::pair<const char*, const char*>>& Shaders::pairs() {
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"solidcolor2d.vert", "solidcolor.frag"},
        {"solidcolor2da.vert", "solidcolor.frag"},
        {"solidcolor2d_tint.vert", "solidcolor.frag"},
        {"gradcolor2d.vert", "solidcolor.frag"},
        {"bitmap.vert", "tex2d.frag"},
        {"uvmapped2d.vert", "tex2d.frag"},
        {"uvmapped2da.vert", "tex2da.frag"},
        {"uvmapped2d_tint.vert", "tex2d_tint.frag"},
        {"font.vert", "colortex2d.frag"},
        {"particles3d.vert", "solidcolor.frag"},
        {"particles3duv.vert", "tex2d_tint.frag"},
        // Chunks, ground, models, shadows and selection; the frame passes; water.
        {"main.vert", "main.frag"},
        {"ground.vert", "object.frag"},
        {"object.vert", "object.frag"},
        {"animated_object.vert", "object.frag"},
        {"object.vert", "icon.frag"},
        {"animated_object.vert", "icon.frag"},
        {"object.vert", "transparent_object.frag"},
        {"animated_object.vert", "transparent_object.frag"},
        {"selected_object.vert", "selected_object.frag"},
        {"selected_objecta.vert", "selected_object.frag"},
        {"shadow.vert", "shadow.frag"},
        {"object_shadow.vert", "shadow_object.frag"},
        {"animated_object_shadow.vert", "shadow_object.frag"},
        {"object.vert", "none.frag"},
        {"object.vert", "copy_depth.frag"},
        {"object.vert", "water_block.frag"},
        {"animated_object.vert", "water_block.frag"},
        {"screenquad.vert", "copy.frag"},
        {"screenquad.vert", "fxaapre.frag"},
        {"screenquad.vert", "fxaa.frag"},
        {"screenquad.vert", "ambient.frag"},
        {"screenquad_depth.vert", "ambient.frag"},
        {"screenquad.vert", "outline.frag"},
        {"screenquad.vert", "half_size.frag"},
        {"screenquad.vert", "pack_specular.frag"},
        {"overlay.vert", "overlay.frag"},
        {"select.vert", "select.frag"},
        {"water.vert", "water.frag"},
        {"screenquad.vert", "water_mask_block.frag"},
        {"screenquad.vert", "water_mask.frag"},
        {"screenquad.vert", "water_final.frag"},
        {"screenquad.vert", "water_exit.frag"},
        // Direct lighting, the light grid, the sky, bloom and the light particles.
        {"screenquad.vert", "directional_light.frag"},
        {"screenquad.vert", "directional_light_noshadow.frag"},
        {"screenquad_depth.vert", "directional_light_noshadow.frag"},
        {"light.vert", "point_light.frag"},
        {"light.vert", "spot_light.frag"},
        {"dust.vert", "point_light_dust.frag"},
        {"screenquad.vert", "skylight.frag"},
        {"lights.vert", "solidcolor.frag"},
        {"screenquad.vert", "blur.frag"},
        {"screenquad.vert", "blur_weights.frag"},
        {"screenquad.vert", "blur_step.frag"},
        {"screenquad.vert", "finish_light.frag"},
        {"screenquad.vert", "finish_light_parts.frag"},
        {"atmosphere.vert", "atmosphere.frag"},
        {"celestial.vert", "stars.frag"},
        {"celestial.vert", "star.frag"},
        {"moon.vert", "moon.frag"},
        {"screenquad.vert", "blur_h.frag"},
        {"screenquad.vert", "blur_v.frag"},
        {"particles3duv.vert", "image_particles_clip.frag"},
        {"particles3duv.vert", "emit_particles.frag"},
        {"image_particles.vert", "image_particles.frag"},
        {"indicator_particles.vert", "emit_particles.frag"},
    };
    return list;
}

// Works in two passes, because the pairs look up shader objects that the first pass creates. An
// exception leaves the done flag unset, so a later call starts again with fresh shader objects.
void Shaders::init() {
    if (initDone()) return;
    for (Program& p : programs()) {
        if (p.vertex)
            p.vertexShader = rt::make<graphics4::VertexShader>(p.data);
        else
            p.fragmentShader = rt::make<graphics4::FragmentShader>(p.data);
    }
    // Pipelines link their programs when compiled; the layout plays no part in linking.
    auto layout = rt::make<graphics4::VertexStructure>();
    for (const auto& [vertexFile, fragmentFile] : pairs()) {
        auto pipeline = rt::make<graphics4::PipelineState>();
        pipeline->inputLayout = layout;
        pipeline->vertexShader = vertex(vertexFile);
        pipeline->fragmentShader = fragment(fragmentFile);
        // Catches a name absent from the list and also one in the wrong column: a fragment file
        // looked up as a vertex program has a null vertex handle.
        if (!pipeline->vertexShader || !pipeline->fragmentShader)
            rt::throwError(std::string("Shader program missing: ") + vertexFile + " with " + fragmentFile);
        // The error from compile is thrown again with both file names in front, so the message
        // tells which pair failed to link.
        try {
            pipeline->compile();
        } catch (const rt::ScriptException& e) {
            rt::throwError(std::string("Shader programs ") + vertexFile + " and " + fragmentFile + ": " + e.what());
        }
        // Without this reference the pipeline would be released at the end of the loop step. Only
        // pairs that compiled get here.
        linkedPairs().push_back(pipeline);
    }
    // Set last, so initialised() reports true only once every pair has linked.
    initDone() = true;
}

bool Shaders::initialised() {
    return initDone();
}

// Drops the pipelines and both kinds of shader handle, and clears the flag so that init does its
// work again. The list elements stay in place, since reflect has handed out pointers to their
// members.
void Shaders::reset() {
    linkedPairs().clear();
    for (Program& p : programs()) {
        p.vertexShader = nullptr;
        p.fragmentShader = nullptr;
    }
    initDone() = false;
}

// Gives null for a fragment file too, because init fills only the handle that matches the
// program's kind. The fragment lookup below mirrors this.
rt::Ref<graphics4::VertexShader> Shaders::vertex(std::string_view file) {
    const Program* p = findProgram(file);
    return p ? p->vertexShader : nullptr;
}

rt::Ref<graphics4::FragmentShader> Shaders::fragment(std::string_view file) {
    const Program* p = findProgram(file);
    return p ? p->fragmentShader : nullptr;
}

// Each program yields two statics, for example "solidcolor2d_vertData0" and "solidcolor2d_vert".
// The addresses registered here lie inside the program list, so nothing may be added, removed or
// sorted after this point. Building the list here, if it does not exist yet, makes no shader
// objects.
void Shaders::reflect(rt::ClassBuilder<Shaders>& c) {
    c.name("platform.Shaders");
    for (Program& p : programs()) {
        c.staticField(p.field + "Data0", &p.data);
        if (p.vertex)
            c.staticField(p.field, &p.vertexShader);
        else
            c.staticField(p.field, &p.fragmentShader);
    }
    c.staticMethod("init", &Shaders::init);
}

}  // namespace platform
