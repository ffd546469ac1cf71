#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace platform {
class Image;
}
namespace platform::graphics4 {
class VertexStructure;
}
namespace quonda::display {
class Rectangle2D;
}
namespace quonda::renderer {
class QuadRenderable;
}

namespace quonda::particles {

class Particle;

// What the 2D drawable and the 3D batch of particles share when they write their quads:
// the vertex batch grown to the particle count, and the texture corners of a particle's tile.
class ParticleQuads {
public:
    // The batch held in slot, made with structure or grown to hold n (> 0) quads.
    static renderer::QuadRenderable* batchFor(rt::Dynamic& slot, int32_t n,
                                              const rt::Ref<platform::graphics4::VertexStructure>& structure);

    // The texture corners of one particle's tile in an image, in the order the quads take
    // their vertices. Made once per update, for the image's size.
    class TileCorners {
    public:
        // flipped: the image's rows run bottom up (the 3D batch), so top and bottom swap.
        TileCorners(platform::Image* image, bool flipped);
        // Reads p's tile into r (a scratch rectangle) and writes its four corners into uv.
        void of(Particle& p, display::Rectangle2D& r, double uv[4][2]) const;

    private:
        double invW_ = 0, invH_ = 0;
        bool flipped_;
    };
};

}  // namespace quonda::particles
