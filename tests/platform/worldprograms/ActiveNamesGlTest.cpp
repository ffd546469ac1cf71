// Every world, frame-pass and water program links in each pair it is drawn with, and what
// the driver reports active in it (inputs, textures, constants with their types) is what
// the callers bind by name.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ProgramHarness.h"
#include "support/GlProgramInfo.h"

namespace worldprograms {
namespace {

// Holds a hand-written table of the names each program declares and checks it in both directions
// against what linked programs report. Inside a frame, the test links each pair whose fragment
// program is listed, looks up every active input in the vertex program's entry and every active
// uniform in both entries, and compares types. Names it finds go into a set keyed by file and
// name. After the frame, a second walk over the table requires that set to cover the entries,
// apart from a short list of exempt inputs. The order matters, because only the frame fills the
// set.
struct Interface {
    std::vector<std::pair<std::string, int>> inputs;     // name, components
    std::vector<std::pair<std::string, bool>> textures;  // name, texture array
    std::vector<std::pair<std::string, int>> constants;  // name, floats (9 and 16: matrices)
};

using Table = std::map<std::string, Interface>;

// Sizes are kept per file because one name can differ between programs: unproject has 4 floats in
// overlay.frag, 3 in water_final.frag and 2 in water_mask.frag.
const Table& interfaces() {
    // Built on the first call and kept until the process ends, so references into it stay valid
    // throughout the test. A row lists inputs, textures and constants in that order, and empty
    // braces mean none of that kind. Fragment rows have no inputs, since a linked program's active
    // inputs are those of its vertex stage.
    static const Table table = {
        // Chunks, ground, models, shadows and selection.
        {"main.vert", {{{"vPos", 4}, {"vTex", 2}}, {}, {{"chunkPos", 3}, {"tex_scale", 2}, {"transform", 16}}}},
        {"ground.vert", {{{"vPos", 4}, {"vTexCoord", 4}}, {}, {{"chunkPos", 3}, {"transform", 16}}}},
        {"object.vert",
         {{{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}},
          {},
          {{"objectTransform", 16}, {"normalTransform", 9}, {"crop", 4}, {"transform", 16}}}},
        {"animated_object.vert",
         {{{"boneIdx", 4}, {"boneWeight", 4}, {"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}},
          {{"matrices", false}},
          {{"matrix_array_texture_scale", 2},
           {"objectTransform", 16},
           {"normalTransform", 9},
           {"crop", 4},
           {"transform", 16}}}},
        {"shadow.vert", {{{"vPos", 4}, {"vTex", 2}}, {}, {{"chunkPos", 3}, {"transform", 16}, {"tex_scale", 2}}}},
        {"object_shadow.vert",
         {{{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}},
          {},
          {{"objectTransform", 16}, {"transform", 16}, {"crop", 4}}}},
        {"animated_object_shadow.vert",
         {{{"boneIdx", 4}, {"boneWeight", 4}, {"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}},
          {{"matrices", false}},
          {{"matrix_array_texture_scale", 2}, {"objectTransform", 16}, {"transform", 16}, {"crop", 4}}}},
        {"selected_object.vert",
         {{{"vPos", 3}, {"vTexCoord", 2}}, {}, {{"transform", 16}, {"objectTransform", 16}, {"crop", 4}}}},
        {"selected_objecta.vert",
         {{{"boneIdx", 4}, {"boneWeight", 4}, {"vPos", 3}, {"vTexCoord", 2}},
          {{"matrices", false}},
          {{"matrix_array_texture_scale", 2}, {"transform", 16}, {"objectTransform", 16}, {"crop", 4}}}},
        {"main.frag",
         {{},
          {{"colorTexture", true}, {"normalTexture", true}, {"gridTexture", false}},
          {{"gridColor", 4}, {"gridDir", 4}}}},
        {"object.frag",
         {{},
          {{"colorTexture", false}, {"normalTexture", false}, {"emissionTexture", false}},
          {{"emissionTint", 4}, {"tint", 4}}}},
        {"transparent_object.frag",
         {{},
          {{"colorTexture", false},
           {"emissionTexture", false},
           {"waterFlag", false},
           {"waterBlock", false},
           {"normalTexture", false}},
          {{"unproject", 4}, {"emissionTint", 4}, {"tint", 4}, {"waterColor", 4}}}},
        {"icon.frag",
         {{},
          {{"colorTexture", false}, {"normalTexture", false}, {"emissionTexture", false}},
          {{"emissionTint", 4}, {"tint", 4}, {"ambient", 3}, {"lightPos", 3}, {"lightColor", 3}}}},
        {"shadow.frag", {{}, {{"colorTexture", true}}, {}}},
        {"shadow_object.frag", {{}, {{"colorTexture", false}}, {{"maxZ", 1}}}},
        {"selected_object.frag",
         {{},
          {{"colorTexture", false}, {"waterFlag", false}, {"waterBlock", false}},
          {{"unproject", 4}, {"waterColor", 4}, {"tint", 4}}}},
        // Frame passes.
        {"screenquad.vert", {{{"vPos", 2}}, {}, {{"screenCrop", 4}, {"crop", 4}}}},
        {"screenquad_depth.vert", {{{"vPos", 2}}, {}, {{"screenCrop", 4}, {"crop", 4}, {"quadDepth", 1}}}},
        {"copy.frag", {{}, {{"colorTexture", false}}, {{"colorTransform", 16}}}},
        {"copy_depth.frag", {{}, {{"depthTex", false}}, {{"depthScale", 2}}}},
        {"none.frag", {}},
        {"pack_specular.frag", {{}, {{"normal", false}, {"specular", false}}, {{"specularScale", 3}}}},
        {"outline.frag", {{}, {{"normalTex", false}, {"depthTex", false}}, {{"depthParams", 4}, {"sampleDist", 4}}}},
        {"overlay.vert", {{{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}}, {}, {{"transform", 16}, {"crop", 4}}}},
        {"overlay.frag",
         {{}, {{"depthTex", false}, {"colorTexture", false}}, {{"unproject", 4}, {"emit", 4}, {"colorTransform", 16}}}},
        {"select.vert", {{{"vPos", 3}}, {}, {{"transform", 16}}}},
        {"select.frag", {{}, {}, {{"color", 4}}}},
        {"half_size.frag", {{}, {{"colorTexture", false}}, {{"sampleDist", 3}}}},
        {"ambient.frag",
         {{},
          {{"depthTex", false}, {"colorTex", false}, {"normalTex", false}, {"waterFlag", false}, {"light", false}},
          {{"screenToWorld", 16}, {"camera", 4}, {"lightOffset", 3}, {"lightDim", 4}, {"skyColor", 3}}}},
        {"fxaapre.frag", {{}, {{"colorTexture", false}}, {{"colorTransform", 16}}}},
        {"fxaa.frag", {{}, {{"colorTexture", false}}, {{"sampleDist", 2}}}},
        // Water.
        {"water.vert", {{{"vPos", 3}}, {}, {{"transform", 16}}}},
        {"water.frag", {{}, {{"wave", false}}, {{"waveParams1", 4}, {"waveParams2", 4}}}},
        {"water_block.frag",
         {{}, {{"waterFlag", false}, {"waterDepth", false}, {"depthTex", false}}, {{"unproject", 4}}}},
        {"water_mask_block.frag",
         {{},
          {{"waterMask", false}, {"waterFlag", false}, {"waterDepth", false}, {"depthTex", false}},
          {{"unproject", 2}}}},
        {"water_mask.frag",
         {{}, {{"depthTex", false}, {"waterBlock", false}, {"waterMask", false}}, {{"unproject", 2}}}},
        {"water_final.frag",
         {{},
          {{"waterFlag", false}, {"depthTex", false}, {"waterDepth", false}, {"waterBlock", false}, {"dust", false}},
          {{"unproject", 3}, {"dustParams", 4}, {"waterColor", 4}, {"surfaceColor", 4}}}},
        {"water_exit.frag", {{}, {{"waterFlag", false}, {"waterDepth", false}, {"colorTex", false}}, {}}},
    };
    return table;
}

// Inputs that are part of a vertex layout but read by no program.
const std::set<std::string> kUnreadInputs = {"overlay.vert vNormal", "object_shadow.vert vNormal",
                                             "animated_object_shadow.vert vNormal"};

// Converts a GL type to the float count used in the table, so a GL_FLOAT_MAT3 normalTransform
// gives 9. A 2 x 2 matrix also holds 4 floats but has no case here, so it cannot pass for a vec4.
int floatsOf(GLenum type) {
    switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    // No table entry is negative, so an unlisted type fails the comparison instead of matching by
    // accident. An integer vec4 boneIdx would give -1 against the declared 4.
    default: return -1;
    }
}

std::string sourceOf(const std::string& file) {
    for (const auto& p : platform::Shaders::programs())
        if (p.file == file) return p.data.str();
    // Records a failure without stopping, so the caller carries on with the empty string returned
    // below and the missing file's name is already in the report.
    ADD_FAILURE() << "no program " << file;
    return {};
}

class ActiveNamesGlTest : public ProgramTest {};

// A declared name that is inactive in one pair is no failure, since a linker may drop whatever the
// other stage leaves unused. It has to be active in at least one pair, which can only be judged
// after all of them.
TEST_F(ActiveNamesGlTest, EveryPairLinksAndReportsOnlyTheNamesCallersBind) {
    std::set<std::string> seenActive;  // "file name" of every declared name found active
    std::set<std::string> paired;
    // The Graphics argument goes unused, as programs are linked and queried by GL handle and
    // nothing is drawn. Both sets are declared outside the lambda because the checks after the
    // frame read them.
    drawFrame([&](Graphics&) {
        for (const auto& [vertexFile, fragmentFile] : platform::Shaders::pairs()) {
            // Pairs of other families may share a vertex program; the fragment program says.
            if (!interfaces().count(fragmentFile)) continue;
            const std::string pair = std::string(vertexFile) + " + " + fragmentFile;
            // The fragment program is known to be listed by now, so this catches a listed one
            // paired with an unlisted vertex program. It also keeps the at() calls below from
            // throwing. A failed ASSERT leaves only the lambda: remaining pairs are skipped, yet
            // the table walk still runs and may report their names as never active.
            ASSERT_TRUE(interfaces().count(vertexFile) && interfaces().count(fragmentFile)) << pair;
            paired.insert(vertexFile);
            paired.insert(fragmentFile);
            std::string log;
            GLuint program = testsupport::linkProgramSources(sourceOf(vertexFile), sourceOf(fragmentFile), log);
            ASSERT_NE(program, 0u) << pair << ": " << log;
            const Interface& vertex = interfaces().at(vertexFile);
            const Interface& fragment = interfaces().at(fragmentFile);

            // Checks one direction only, from the driver to the table. The opposite direction
            // waits for the final loops.
            for (const auto& [name, type] : testsupport::activeNames(program, true)) {
                bool found = false;
                for (const auto& [input, components] : vertex.inputs)
                    if (input == name) {
                        found = true;
                        // For main.vert, vPos is declared with 4 components, so only GL_FLOAT_VEC4
                        // passes.
                        EXPECT_EQ(floatsOf(type), components) << pair << " input " << name;
                        seenActive.insert(std::string(vertexFile) + " " + name);
                    }
                EXPECT_TRUE(found) << pair << " has an input not in its table: " << name;
            }

            // Uniforms belong to the whole linked program and do not tell which stage declared
            // them, so each is looked up in both files' entries.
            for (const auto& [name, type] : testsupport::activeNames(program, false)) {
                const bool sampler = type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_ARRAY;
                bool found = false;
                // Carries pointers so that the tables are not copied. There is no early exit, so a
                // name listed by both files would be checked and marked for each.
                for (const auto& [file, table] : {std::pair{vertexFile, &vertex}, std::pair{fragmentFile, &fragment}}) {
                    for (const auto& [texture, array] : table->textures)
                        if (texture == name) {
                            found = true;
                            // In main.frag, colorTexture must be an array sampler and gridTexture
                            // a plain one. The cast gives the expected value the unsigned type of
                            // the reported one.
                            EXPECT_EQ(type, static_cast<GLenum>(array ? GL_SAMPLER_2D_ARRAY : GL_SAMPLER_2D))
                                << pair << " texture " << name;
                            seenActive.insert(std::string(file) + " " + name);
                        }
                    for (const auto& [constant, floats] : table->constants)
                        if (constant == name) {
                            found = true;
                            // A sampler listed as a constant fails here by name, and again below,
                            // where floatsOf gives -1.
                            EXPECT_FALSE(sampler) << pair << " " << name;
                            EXPECT_EQ(floatsOf(type), floats) << pair << " constant " << name;
                            seenActive.insert(std::string(file) + " " + name);
                        }
                }
                EXPECT_TRUE(found) << pair << " has a uniform not in its tables: " << name;
            }
            // The checks since linking are EXPECTs, which do not return, so each program that
            // linked gets here and is deleted.
            glDeleteProgram(program);
        }
    });
    // Each program is drawn in some pair, and each of its names is read in one of them.
    for (const auto& [file, table] : interfaces()) {
        // Catches an entry left in the table after its program has dropped out of all pairs.
        EXPECT_TRUE(paired.count(file)) << file << " is in no pair";
        for (const auto& [input, components] : table.inputs) {
            // Must be built exactly as the keys in seenActive and kUnreadInputs are: file, one
            // space, name.
            const std::string key = file + " " + input;
            // Exempts an input only from having to be seen. If a driver does report it active, its
            // type is still compared above.
            if (!kUnreadInputs.count(key)) {
                EXPECT_TRUE(seenActive.count(key)) << key << " is never active";
            }
        }
        // Textures and constants have no exemptions, so an entry that no pair reads fails.
        for (const auto& [texture, array] : table.textures)
            EXPECT_TRUE(seenActive.count(file + " " + texture)) << file << " " << texture << " is never active";
        for (const auto& [constant, floats] : table.constants)
            EXPECT_TRUE(seenActive.count(file + " " + constant)) << file << " " << constant << " is never active";
    }
}

}  // namespace
}  // namespace worldprograms
