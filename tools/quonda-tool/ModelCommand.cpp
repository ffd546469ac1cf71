/*
 * Writes built-in sample models to disk and describes model files read back from it. The command
 * line picks one of the two paths, and each returns the exit status: 0 when done, 1 when a file
 * cannot be written, read or accepted, 2 for a bad command line. For a description the whole file
 * is loaded into memory, parsed into an object and only then printed, so a refused file gives an
 * error and no partial listing.
 */
#include "ModelCommand.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/voxels/animation/AnimTreeNode.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/world/MeshSubsetInfo.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace tool {

namespace {

using quonda::voxels::world::ModelSamples;
using quonda::voxels::world::ObjectRenderable;

int usage() {
    std::cerr << "usage: quonda-tool model sample KIND FILE   (KIND:";
    for (const std::string& k : ModelSamples::kinds()) std::cerr << " " << k;
    std::cerr << ")\n       quonda-tool model info FILE\n";
    return 2;
}

// The quotes tell a missing name, printed as (null), from an empty one, printed as "".
std::string nameText(const rt::String& s) {
    return s.isNull() ? "(null)" : "\"" + s.str() + "\"";
}

int writeSample(const std::string& kind, const std::string& file) {
    const std::vector<uint8_t> bytes = ModelSamples::bytes(kind);
    // No bytes means there is no such kind. This is checked before the file is opened, since
    // opening truncates it: a mistyped KIND leaves an existing file as it was.
    if (bytes.empty()) return usage();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails only then, as on a full disk,
    // still shows in the test below.
    out.close();
    if (!out) {
        std::cerr << "cannot write " << file << "\n";
        return 1;
    }
    std::cout << "wrote " << kind << " (" << bytes.size() << " bytes) to " << file << "\n";
    return 0;
}

void printMesh(const ObjectRenderable& mesh, size_t fileSize) {
    const auto* geometry = dynamic_cast<const quonda::renderer::IndexedRenderable*>(mesh.renderable.get());
    const bool skinned = !mesh.animations->items.empty();
    std::cout << "file: " << fileSize << " bytes, "
              << (skinned ? "skinned (64-byte vertices)" : "static (32-byte vertices)") << "\n";
    std::cout << "vertices: " << geometry->vertices->vertexCount << ", indices: " << geometry->indices->indexCount
              << " (" << quonda::renderer::IndexedRenderable::indexWidth(geometry->vertices->vertexCount)
              << " bytes each)\n";
    const auto& b = *mesh.bounds;
    std::cout << "bounds: (" << rt::numberText(b.min_x) << ", " << rt::numberText(b.min_y) << ", "
              << rt::numberText(b.min_z) << ") to (" << rt::numberText(b.max_x) << ", " << rt::numberText(b.max_y)
              << ", " << rt::numberText(b.max_z) << ")\n";
    std::cout << "clips: " << mesh.animations->length() << "\n";
    for (const rt::Dynamic& v : mesh.animations->items) {
        const auto& a = *v.as<quonda::voxels::animation::Animation>();
        std::cout << "  " << nameText(a.name) << " duration " << rt::numberText(a.duration) << ", "
                  << a.tracks->length() << " tracks\n";
    }
    std::cout << "nodes: " << mesh.tree->length() << "\n";
    for (size_t i = 0; i < mesh.tree->items.size(); ++i) {
        const auto& n = *mesh.tree->items[i].as<quonda::voxels::animation::AnimTreeNode>();
        std::cout << "  " << i << ": children " << n.childCount;
        // The first child's index is printed only for a node that has children: a leaf shows just
        // "children 0" and its bone.
        if (n.childCount > 0) std::cout << " from " << n.childIdx;
        std::cout << ", bone " << n.boneIdx << "\n";
    }
    std::cout << "subsets: " << (mesh.meshes ? mesh.meshes->length() : 0) << "\n";
    // The subset list may be null, which prints the same count of 0 as an empty list.
    if (mesh.meshes)
        for (const rt::Dynamic& v : mesh.meshes->items) {
            const auto& s = *v.as<quonda::voxels::world::MeshSubsetInfo>();
            std::cout << "  " << nameText(s.name) << " indices " << s.start << " to " << s.end << "\n";
        }
}

int printInfo(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << file << "\n";
        return 1;
    }
    // The extra parentheses keep this from being read as a function declaration. The stream buffer
    // iterators copy every byte, where formatted reading would skip whitespace.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        auto input = rt::make<quonda::common::BytesInput>(bytes);
        rt::Ref<ObjectRenderable> mesh = ObjectRenderable::read(input.get());
        printMesh(*mesh, bytes.size());
        // Bytes left after the model are reported but are no error; the status stays 0.
        if (input->remaining() > 0) std::cout << "unread after the subsets: " << input->remaining() << " bytes\n";
        return 0;
    } catch (const rt::ScriptException& e) {
        std::cerr << file << ": " << rt::toText(e.value()).str() << "\n";
        return 1;
    }
}

}  // namespace

int runModelCommand(int argc, char** argv) {
    // argc counts the command's own name, so "model sample prop out.bin" gives 4. It is tested
    // first, so argv[1] is read only when it exists.
    if (argc == 4 && std::string(argv[1]) == "sample") return writeSample(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "info") return printInfo(argv[2]);
    return usage();
}

}  // namespace tool
