#pragma once

#include <cstdint>
#include <vector>

#include "runtime/ArrayObj.h"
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
class Matrix2D;
class QuadRenderable;
}

namespace quonda::particles {

class Particle;

// What the 2D drawable and the 3D batch of particles share when they write their quads:
// the vertex batch grown to the particle count, the texture corners of a particle's tile,
// and the walk over the particles that fills the quads.
class ParticleQuads {
public:
    // One particle's quad as the walk hands it to a batch's vertex writer.
    struct Quad {
        const Particle& p;
        const renderer::Matrix2D& m;  // the particle's transform of the unit square
        double uv[4][2];             // the tile's corners; zero without an image
        float colour[4];             // premultiplied by the alpha, which is at most 1
        // Corner v (0..3) of the transformed square, less the origin (ox, oy).
        void corner(int v, double ox, double oy, double out[2]) const;
    };
    // Writes vertex v (0..3) of q at o; textured when the batch has an image.
    using VertexWriter = void (*)(float* o, int v, const Quad& q, bool textured);

    // Writes one quad per particle of list with a colour alpha above 0, floatsPerVertex
    // floats a vertex, into out; returns how many it wrote. It stops at the first quad that
    // does not fit out, and writes none when a vertex has fewer than `needed` floats (a
    // script may have replaced the layout). The list, image and scratch values are held for
    // the walk: a particle's transform may run a script that replaces the fields.
    static int32_t fill(const rt::Ref<rt::ArrayObj>& list, std::vector<float>& out, int32_t floatsPerVertex,
                        int32_t needed, const rt::Ref<platform::Image>& image, bool flipped,
                        const rt::Ref<renderer::Matrix2D>& matrix, const rt::Ref<display::Rectangle2D>& tile,
                        VertexWriter write);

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
