#pragma once

#include <cstdint>

#include "quonda/voxels/renderer/ChunkRenderer.h"

namespace platform {
class Image;
}

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}

namespace quonda::renderer {
class BlendMode;
}

namespace quonda::voxels::world {
class Model;
}

namespace quonda::voxels::world {
class ChunkList;
}

namespace render {

class MainShader;

// The game's camera chunk renderer of one area view: the engine's visibility walk, which
// here also stamps every chunk it reaches, then the ground meshes of those chunks in one
// batch, then the area's opaque models. Its static culling (visibility mode, distance
// cut-off, chunk stamps, clip-space corners) serves every model pass of the frame.
class MyChunkRenderer : public quonda::voxels::renderer::ChunkRenderer {
    RT_CLASS(MyChunkRenderer)
public:
    rt::Dynamic area;  // the area drawn; also the chunk list the walk runs over
    rt::Ref<quonda::common::Bounds3D_Float> bounds;
    rt::Ref<rt::ArrayObj> renderables;  // ground meshes of the chunks the walk reached
    rt::Ref<MainShader> shaders;
    double cutoffSq = 0;  // per frame: 0.0002 (w^2 + h^2) of the G-buffer; 0 is no cut-off
    // Whether the walk's chunks may show the selection grid; the frame clears it when the
    // grid is off, so that quads without overlays take the shader set's plain programs.
    bool selectionGrid = true;

    // Models drawn this frame, by every model pass.
    static int32_t models;
    // Skinned models of one model pass, empty between passes.
    static rt::Ref<rt::ArrayObj> animated_models;
    // Nearest normalised corner depth of the last box __inView tested.
    static double min_z;
    static rt::Ref<rt::ArrayObj> points;
    // The world object of the player whose screen is drawing (ui::GameScreen sets it around
    // its area render; scripts read it as GameScreen.__self), null outside a player view.
    static rt::Dynamic viewer;

    MyChunkRenderer(const rt::Dynamic& area = rt::Dynamic(), const rt::Ref<MainShader>& shaders = nullptr);

    void render(platform::graphics4::Graphics* g, double x, double y, double z) override;
    void renderChunk(platform::graphics4::Graphics* g, quonda::voxels::world::Chunk* chunk, bool flag) override;
    bool canEnter(quonda::voxels::world::Chunk* chunk, quonda::voxels::renderer::ChunkNode* node,
                  int32_t face) override;

    // Culls the models and draws the survivors opaque: static ones in list order with
    // shader, then the skinned ones with animShader (skipped when it is null).
    void renderModels(platform::graphics4::Graphics* g, rt::ArrayObj* list, quonda::renderer::shader::Shader* shader,
                      quonda::renderer::shader::Shader* animShader, quonda::renderer::BlendMode* blend, bool colorOnly,
                      double x, double y, double z);
    // The culling of renderModels without drawing or counting.
    void getModels(rt::ArrayObj* list, rt::ArrayObj* staticOut, rt::ArrayObj* animatedOut, double x, double y,
                   double z);
    rt::Ref<platform::Image> setupTex(const rt::Ref<platform::Image>& tex);

    static bool isVisible(quonda::voxels::world::Model* model, double x, double y, double z);
    static bool inView(const rt::Dynamic& area, quonda::renderer::Mat4* trans, quonda::common::Bounds3D_Float* bounds,
                       double x, double y, double z, double cutoffSq);
    static bool chunkVisible(const rt::Dynamic& area, quonda::common::Bounds3D_Float* bounds);
    static bool inView_(quonda::renderer::Mat4* trans, quonda::common::Bounds3D_Float* bounds);

    // inView for the many boxes of one pass: the area's chunk list and the matrix's
    // elements are looked up once, on the first box that needs them, and each box is
    // tested as inView tests it (the same errors for a missing list or matrix).
    class ViewTest {
    public:
        ViewTest(const rt::Dynamic& area, quonda::renderer::Mat4* trans) : area_(area), trans_(trans) {}
        bool inView(quonda::common::Bounds3D_Float* bounds, double x, double y, double z, double cutoffSq);

    private:
        const rt::Dynamic& area_;
        quonda::renderer::Mat4* trans_;
        quonda::voxels::world::ChunkList* list_ = nullptr;
        bool haveMatrix_ = false;
        double e_[16] = {};
    };

private:
    // Whether the model passes the visibility mode, the cut-off, the stamps and the frustum.
    bool culledIn(quonda::voxels::world::Model* m, double x, double y, double z);
    void renderGround(platform::graphics4::Graphics* g);
    // In a walk with the set's chunk program while the grid is off, a chunk's quads without
    // an overlay draw with the plain program (the opaque one where their layers allow) and
    // the rest with the full one: the same pixels for fewer texture reads. False leaves the
    // chunk to the engine's draw, with the full program bound in such a walk.
    bool renderInParts(platform::graphics4::Graphics* g, quonda::voxels::world::Chunk& chunk);
    // The program for the chunk's quads without an overlay; null when it has none.
    quonda::renderer::shader::Shader* plainProgram(MainShader& set, quonda::voxels::world::Chunk& chunk);
    void useProgram(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* program);
    static void placeChunk(platform::graphics4::Graphics* g, const quonda::voxels::world::Chunk& chunk);
    uint64_t opaqueLayers();

    // The opaque layers of the materials' colour array at the revision read.
    uint64_t opaqueRevision_ = 0;
    uint64_t opaqueLayers_ = 0;
};

}  // namespace render
