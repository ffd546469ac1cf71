#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quonda/voxels/world/ObjectRenderable.h"

namespace quonda::voxels::world {

// Model files built in code, the same bytes on every run: the content's models and the
// fixtures of the model tests. "prop" is a textured unit box, "tool" a static handle with a
// head, "character" a skinned figure of three nodes and two bones (body and head), with the
// clips "idle" and "walk" and the subsets "body", "hat" and "cape". "hero", "pickaxe",
// "generator" and "battery" are the game's player, tool and power structures, static boxes
// painted from the model palette (ModelPalette); "block" is a held block, a small cube each
// face of which takes the whole of its material's texture. The fixtures' faces wind counter-clockwise
// seen from outside; the game's wind clockwise, the faces its frame passes draw.
class ModelSamples {
public:
    ModelSamples() = delete;

    // The kinds, in the order the tool lists them.
    static const std::vector<std::string>& kinds();
    // A new mesh of that kind, or null for another name.
    static rt::Ref<ObjectRenderable> make(const std::string& kind);
    // The model file of that kind; empty for another name.
    static std::vector<uint8_t> bytes(const std::string& kind);

    static rt::Ref<ObjectRenderable> prop();
    static rt::Ref<ObjectRenderable> tool();
    static rt::Ref<ObjectRenderable> character();
    static rt::Ref<ObjectRenderable> hero();
    static rt::Ref<ObjectRenderable> pickaxe();
    static rt::Ref<ObjectRenderable> block();
    static rt::Ref<ObjectRenderable> generator();
    static rt::Ref<ObjectRenderable> battery();

    // Where the character's head bone sits at rest, and the bone slot of each part.
    static constexpr double HEAD_Z = 1.5;
    static constexpr int32_t BODY_BONE = 0;
    static constexpr int32_t HEAD_BONE = 1;
};

}  // namespace quonda::voxels::world
