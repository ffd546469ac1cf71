#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "quonda/common/Array3D.h"
#include "quonda/voxels/world/Chunk.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/TypedArray.h"

namespace platform {
class Mutex;
}

namespace quonda::renderer {
class Point;
}

namespace quonda::voxels::world {

class GenThread;
class Material;
class Quads;

// Turns a chunk into merged quads. One mesh run splits the chunk into 17 slices (the planes
// between cell layers s and s + 1, s = -1 to 15, on each axis) that the 17 workers of the
// pool handle at once; their quads go into one shared output buffer. Also home of the
// block shape table and the quad merges that the ground and water meshers share.
class GenerateChunk : public rt::RefObj {
    RT_CLASS(GenerateChunk)
public:
    static constexpr int32_t THREADS = 17;
    static constexpr int32_t MODEL_BYTES = 128 * 6 * 4;
    static constexpr int32_t FLOATS_PER_VERTEX = 6;

    using Job = std::function<void(GenThread*)>;
    using Handler = std::function<void(GenerateChunk*, GenThread*)>;

    int32_t vertexCount = 0;
    rt::Ref<Chunk> chunk;
    rt::Ref<common::Array3D> borders;

    // Gathers the 3 x 3 x 3 neighbourhood from the chunk's list (z outermost).
    explicit GenerateChunk(Chunk* chunk = nullptr);

    // Re-meshes the chunk and fills its vertex buffer (main thread).
    static void generate(Chunk* chunk);
    // Runs one slice job on all workers: handleSlice without a handler. The mesh's
    // vertexCount counts the vertices at the start of output().
    static rt::Ref<GenerateChunk> generateCustom(Chunk* chunk, const Handler& handler = nullptr);

    void handleSlice(GenThread* t);
    // The material id (borderFlags: the ground word) of the cell across the chunk's face on
    // side dir (-1 or +1) of the axis; 0 without a neighbour there.
    int32_t getBorder(const int32_t* x, const int32_t* q, int32_t axis, int32_t dir) const;
    int32_t borderFlags(const int32_t* x, const int32_t* q, int32_t axis, int32_t dir) const;
    // Quads dropped for want of room in this run.
    int32_t dropped() const { return dropped_; }

    // The shared vertex output, Chunk::MAX_VERTS vertices of 6 floats; made on first use.
    static rt::Ref<rt::Float32Array>& output();

    // The block shape table: corner bytes of face f of shape s at (s * 6 + f) * 4; null
    // until loadModels.
    static const uint8_t* models();
    static void loadModels();
    // A table byte; 0 past either end of the table.
    static int32_t modelByte(int64_t offset);
    static bool hasVertex(int64_t offset, int32_t corner);

    static bool mergeH(Quads* quads, int32_t a, int32_t b, quonda::renderer::Point* p1, quonda::renderer::Point* p2,
                       quonda::renderer::Point* p3);
    static bool mergeV(Quads* quads, int32_t a, int32_t b, quonda::renderer::Point* p1, quonda::renderer::Point* p2,
                       quonda::renderer::Point* p3);
    static bool in_line(quonda::renderer::Point* p1, quonda::renderer::Point* p2, quonda::renderer::Point* p3);
    // The same merges on raw quad numbers (15 per quad), as the meshers' inner loops use them.
    static bool mergeQuadsH(double* quads, int32_t a, int32_t b);
    static bool mergeQuadsV(double* quads, int32_t a, int32_t b);

    // The pool. beginThreads posts the job to every worker (creating them on first use);
    // waitThreads returns once all 17 have finished it, doing unclaimed runs itself while
    // it waits. Main thread only.
    static void beginThreads(const Job& job);
    static void waitThreads();
    // Runs the job on each worker's scratch in turn, on the calling thread.
    static void runInTurn(const Job& job);
    // The 17 workers (slice i - 1 at element i), made on first use.
    static rt::Ref<rt::ArrayObj>& threads();
    static GenThread* thread(int32_t i);
    // The one lock of the pool's shared writes (and of the game's deferred handler queue).
    static platform::Mutex& mutex();
    // Marks (or unmarks) the calling thread as doing pool work, which may not start or wait
    // for jobs of its own pool (it would wait for itself); returns the previous mark.
    static bool enterWorker(bool on);
    // When set, mesh runs go slice after slice on the calling thread.
    static bool inTurn;

    void traverse(rt::Tracer& t) override;

private:
    // The neighbourhood, element i + 3 j + 9 k, null where there is no chunk: what the
    // workers read, whatever scripts later write into `borders`.
    rt::Ref<Chunk> around_[27];
    // What the workers read of each material id, taken from the registry on the calling
    // thread when the run starts; an id past the end reads entry 0.
    struct MaterialCell {
        const Material* m;
        int32_t flags;
        int32_t ramp;
    };
    std::vector<MaterialCell> materials_;
    int32_t dropped_ = 0;

    const Chunk* neighbour(const int32_t* q, int32_t dir) const;
    int32_t borderCell(const int32_t* x, int32_t axis, int32_t dir) const;
    // Meshes the worker's plane on axis d into its staged vertices; true when the plane
    // can be seen through.
    bool sliceAxis(GenThread* t, int32_t d);
    // The vertices of the first n quads listed in the worker's quadCache, to out.
    static void writeQuads(const GenThread* t, int32_t n, int32_t f, float* out);
    // Adds quads to the worker's staged vertices, which flushStaged reserves room for and
    // copies to the output, with the slice's hole bits, under one lock.
    static void stageQuads(GenThread* t, int32_t count, int32_t f);
    void flushStaged(GenThread* t, uint32_t holes);
    static void runJob(const Job& job);
};

}  // namespace quonda::voxels::world
