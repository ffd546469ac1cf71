// The lighting, light grid, sky, bloom and light particle programs in every pair they are
// drawn with: each links, and what the driver reports active (inputs, textures, constants
// with their types) is what the callers bind by name.
#include <map>
#include <set>

#include "ProgramPixels.h"
#include "support/GlProgramInfo.h"

namespace lightinginterfaces {
namespace {

// Names with their GL types: vertex inputs, then textures and constants.
struct Interface {
    // Compared against the program's active vertex attributes. The fragment rows leave it empty,
    // so in a pair only the vertex file's row can account for an attribute.
    std::vector<std::pair<std::string, GLenum>> inputs;
    // Samplers and plain constants share one list, because both are checked against the single map
    // that activeNames gives for non-inputs.
    std::vector<std::pair<std::string, GLenum>> uniforms;
};

// kShadow is kept apart from kTex because GL reports a depth-comparing sampler with its own type.
// A shadow map declared as an ordinary 2D sampler would still link, but would fail the type
// comparison.
constexpr GLenum kFloat = GL_FLOAT, kVec2 = GL_FLOAT_VEC2, kVec3 = GL_FLOAT_VEC3, kVec4 = GL_FLOAT_VEC4,
                 kMat3 = GL_FLOAT_MAT3, kMat4 = GL_FLOAT_MAT4, kTex = GL_SAMPLER_2D, kTex3D = GL_SAMPLER_3D,
                 kShadow = GL_SAMPLER_2D_SHADOW;

// Rows are keyed by shader file, not by name alone, since one name can differ between files:
// lightDim is a vec2 in lights.vert and skylight.frag but a vec4 in blur.frag. Where two files of
// a linked pair list the same name, their types have to agree, because the program reports one
// type for it and both rows are compared with it.
const std::map<std::string, Interface>& interfaces() {
    // Built on the first call and kept until the program ends, so the references and pointers the
    // test takes to its rows stay valid.
    static const std::map<std::string, Interface> table = {
        // Programs of other families these are paired with.
        {"screenquad.vert", {{{"vPos", kVec2}}, {{"screenCrop", kVec4}, {"crop", kVec4}}}},
        {"screenquad_depth.vert",
         {{{"vPos", kVec2}}, {{"screenCrop", kVec4}, {"crop", kVec4}, {"quadDepth", kFloat}}}},
        {"particles3duv.vert",
         {{{"vColor", kVec4}, {"vPos", kVec3}, {"vTex", kVec4}}, {{"transform", kMat4}, {"texScale", kVec2}}}},
        {"solidcolor.frag", {}},
        // Direct lighting.
        {"light.vert", {{{"vPos", kVec3}}, {{"transform", kMat4}, {"scale", kVec2}, {"volumeDepth", kFloat}}}},
        {"dust.vert", {{{"vPos", kVec3}}, {{"transform", kMat4}, {"scale", kVec2}, {"screenToWorld", kMat4}}}},
        {"directional_light.frag",
         {{}, {{"wave", kTex},           {"shadowMaps0", kShadow}, {"shadowMaps1", kShadow}, {"shadowMaps2", kShadow},
               {"shadowMaps3", kShadow}, {"depthTex", kTex},       {"colorTex", kTex},       {"waterFlag", kTex},
               {"normalTex", kTex},      {"unproject", kVec3},     {"lightDir", kVec3},      {"waveParams1", kVec4},
               {"splitPane", kVec4},     {"shadowMats0", kMat4},   {"crop", kVec4},          {"shadowMats1", kMat4},
               {"shadowMats2", kMat4},   {"shadowMats3", kMat4},   {"screenToWorld", kMat4}, {"lightColor", kVec3},
               {"camera", kVec3},        {"skyColor", kVec3}}}},
        {"directional_light_noshadow.frag",
         {{},
          {{"colorTex", kTex},
           {"waterFlag", kTex},
           {"depthTex", kTex},
           {"normalTex", kTex},
           {"heightmap", kTex},
           {"screenToWorld", kMat4},
           {"lightDir", kVec3},
           {"lightColor", kVec3},
           {"camera", kVec3},
           {"skyColor", kVec3},
           {"invArea", kVec3}}}},
        {"point_light.frag",
         {{},
          {{"colorTex", kTex},
           {"waterFlag", kTex},
           {"depthTex", kTex},
           {"normalTex", kTex},
           {"mask", kTex3D},
           {"screenToWorld", kMat4},
           {"lightPos", kVec4},
           {"camera", kVec4},
           {"lightColor", kVec4},
           {"radius", kVec3}}}},
        {"spot_light.frag",
         {{},
          {{"colorTex", kTex},
           {"waterFlag", kTex},
           {"depthTex", kTex},
           {"normalTex", kTex},
           {"spot_texture", kTex},
           {"mask", kTex3D},
           {"screenToWorld", kMat4},
           {"lightPos", kVec4},
           {"posToFrustum", kMat4},
           {"lightColor", kVec4},
           {"crop", kVec4},
           {"radius", kVec3},
           {"camera", kVec4}}}},
        {"point_light_dust.frag",
         {{},
          {{"depthTex", kTex},
           {"dust", kTex},
           {"waterFlag", kTex},
           {"waterBlock", kTex},
           {"unproject", kVec4},
           {"screenToWorld", kMat4},
           {"lightPos", kVec3},
           {"cameraPos", kVec3},
           {"lightColor", kVec4},
           {"dustParams", kVec4},
           {"waterColor", kVec4}}}},
        // The light grid.
        {"lights.vert", {{{"vColor", kVec3}, {"vPos", kVec3}}, {{"lightOffset", kVec4}, {"lightDim", kVec2}}}},
        {"skylight.frag",
         {{},
          {{"water_heightmap", kTex},
           {"heightmap", kTex},
           {"lightDim", kVec2},
           {"lightOffset", kVec4},
           {"invArea", kVec4}}}},
        {"blur.frag",
         {{},
          {{"color_buffer", kTex}, {"mask", kTex3D}, {"lightDim", kVec4}, {"lightOffset", kVec3}, {"invArea", kVec4}}}},
        {"finish_light.frag", {{}, {{"color_buffer", kTex}, {"skyColor", kVec4}}}},
        // The sky.
        {"atmosphere.vert", {{{"vPos", kVec2}}, {{"texCoord", kMat4}}}},
        {"atmosphere.frag", {{}, {{"scatterMap", kTex}, {"scatterCol", kVec3}}}},
        {"celestial.vert", {{{"vPos", kVec3}}, {{"transform", kMat4}}}},
        {"stars.frag", {{}, {{"stars", kTex}, {"starCol", kFloat}}}},
        {"star.frag", {{}, {{"star", kTex}, {"starCol", kVec3}}}},
        {"moon.vert", {{{"vPos", kVec2}}, {{"transform", kMat4}, {"scatterCoord", kMat4}}}},
        {"moon.frag",
         {{}, {{"moon", kTex}, {"scatterMap", kTex}, {"moonCol", kVec3}, {"sunDir", kVec3}, {"scatterCol", kVec3}}}},
        // Bloom and the light particles.
        {"blur_h.frag", {{}, {{"colorTexture", kTex}, {"sampleDist", kVec2}, {"kernel", kMat3}}}},
        {"blur_v.frag", {{}, {{"colorTexture", kTex}, {"sampleDist", kVec2}, {"kernel", kMat3}}}},
        {"image_particles.vert",
         {{{"vColor", kVec4}, {"vPos", kVec3}, {"vTex", kVec4}},
          {{"lightOffset", kVec3}, {"lightDim", kVec3}, {"transform", kMat4}, {"texScale", kVec2}}}},
        {"image_particles.frag",
         {{},
          {{"colorTexture", kTex},
           {"waterFlag", kTex},
           {"waterBlock", kTex},
           {"light", kTex},
           {"unproject", kVec4},
           {"colorTransform", kMat4},
           {"waterColor", kVec4},
           {"lightZ", kVec2}}}},
        {"image_particles_clip.frag", {{}, {{"colorTexture", kTex}, {"colorTransform", kMat4}, {"normal", kVec3}}}},
        {"indicator_particles.vert",
         {{{"vColor", kVec4}, {"vPos", kVec3}, {"vTex", kVec4}}, {{"transform", kMat4}, {"texScale", kVec2}}}},
        {"emit_particles.frag",
         {{},
          {{"colorTexture", kTex},
           {"waterFlag", kTex},
           {"waterBlock", kTex},
           {"unproject", kVec4},
           {"colorTransform", kMat4},
           {"waterColor", kVec4}}}},
    };
    return table;
}

// The programs whose pairs this test owns: every one above but the partners.
bool ours(const std::string& file) {
    // The count comes first, so a file without a row is not ours. A pair of two such files is then
    // skipped, while a pair of one such file with one of ours goes on and fails the row check in
    // the test.
    return interfaces().count(file) && file != "screenquad.vert" && file != "screenquad_depth.vert" &&
           file != "particles3duv.vert" &&
           file != "solidcolor.frag";
}

class LightingInterfacesGlTest : public testsupport::ProgramPixelTest {};

// The check runs in two directions. Inside the frame, whatever a linked program reports active
// must be listed by one of its two files. Afterwards, whatever an owned file lists must have been
// active in at least one pair. A constant that the linker drops from one pair is therefore
// accepted as long as another pair uses it.
TEST_F(LightingInterfacesGlTest, EveryPairLinksWithTheNamesAndTypesItsCallersBind) {
    // Both sets gather results over the whole pair loop and are read after the frame. paired holds
    // file names; seen holds the file, a space and the name.
    std::set<std::string> paired, seen;
    // The GL work happens in this callback; the loops after it read only the table and the two
    // sets. A failing ASSERT returns from the lambda alone, so the remaining pairs go unvisited
    // and the closing checks still run. They may then add failures for files and names that were
    // simply not reached, which makes the first message the one to read.
    drawFrame([&](Graphics&) {
        for (const auto& files : platform::Shaders::pairs()) {
            // Named apart, since a lambda does not take a structured binding with every compiler.
            const auto& vertexFile = files.first;
            const auto& fragmentFile = files.second;
            // One owned file is enough to keep a pair, so screenquad.vert with one of our fragment
            // programs is checked, and screenquad.vert with solidcolor.frag is not.
            if (!ours(vertexFile) && !ours(fragmentFile)) continue;
            const std::string pair = std::string(vertexFile) + " + " + fragmentFile;
            // Both files need a row before the at() calls below, which would throw for a missing
            // key. A new pair with an unlisted partner stops here with its name in the message.
            ASSERT_TRUE(interfaces().count(vertexFile) && interfaces().count(fragmentFile)) << pair;
            std::string log;
            // Linked straight from the two sources, without a PipelineState, so this loop owns the
            // GL program and has to delete it.
            const GLuint program =
                testsupport::linkProgramSources(platform::Shaders::vertex(vertexFile)->source(),
                                                platform::Shaders::fragment(fragmentFile)->source(), log);
            ASSERT_NE(program, 0u) << pair << ": " << log;
            // Recorded only after a successful link. Partners go in as well, which does no harm
            // because only owned files are looked up later.
            paired.insert({vertexFile, fragmentFile});
            const Interface& vertex = interfaces().at(vertexFile);
            const Interface& fragment = interfaces().at(fragmentFile);
            // The flag chooses which list of both rows is searched. It has to match the flag given
            // to activeNames, or attributes would be looked for among the constants.
            auto check = [&](const std::map<std::string, GLenum>& active, bool inputs) {
                for (const auto& [name, type] : active) {
                    // GL reports names for the program as a whole, not per shader, so a match in
                    // either file's row is enough.
                    bool listed = false;
                    for (const auto& [file, table] : {std::pair{vertexFile, &vertex}, {fragmentFile, &fragment}})
                        for (const auto& [wanted, wantedType] : inputs ? table->inputs : table->uniforms)
                            if (wanted == name) {
                                listed = true;
                                // An EXPECT, so one wrong type does not hide the other mismatches
                                // of this pair or the pairs after it.
                                EXPECT_EQ(type, wantedType) << pair << " " << name;
                                // Credited to each file whose row lists the name; a name listed by
                                // both files is recorded twice, under two keys.
                                seen.insert(std::string(file) + " " + name);
                            }
                    EXPECT_TRUE(listed) << pair << " declares " << name << ", which no caller binds";
                }
            };
            check(testsupport::activeNames(program, true), true);
            check(testsupport::activeNames(program, false), false);
            // Reached for each program that linked. The assertion above leaves early only when the
            // program is 0, so there is nothing to delete on that path.
            glDeleteProgram(program);
        }
    });
    // Each program is in a pair, and each of its names is read in one of them.
    for (const auto& [file, table] : interfaces()) {
        // Partners are left out because their other names, such as quadDepth, need not be active
        // in the pairs visited here.
        if (!ours(file)) continue;
        // Catches a row whose file name is misspelt or no longer appears in the registry's pairs.
        EXPECT_TRUE(paired.count(file)) << file << " is in no pair";
        // The key looked up below must be put together exactly as it was when inserted into seen:
        // file, one space, name.
        for (const auto* names : {&table.inputs, &table.uniforms})
            for (const auto& [name, type] : *names)
                EXPECT_TRUE(seen.count(file + " " + name)) << file << " " << name << " is never active";
    }
}

}  // namespace
}  // namespace lightinginterfaces
