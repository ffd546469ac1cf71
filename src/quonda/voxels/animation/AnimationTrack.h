#pragma once

#include <cstddef>
#include <cstdint>

#include "quonda/renderer/ElementArray.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/Quaternion.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace quonda::voxels::animation {

class AnimCache;
class AnimationPose;

// The keyed motion of one bone-tree node within one clip: position keys (time, x, y, z),
// rotation keys (time, w, x, y, z) and scale keys (time, x, y, z), each array with its own
// ascending times. Elements read outside an array count as 0, which every lookup relies on.
// Evaluation writes its intermediates into the caller's AnimCache and makes no objects.
class AnimationTrack : public rt::RefObj {
    RT_CLASS(AnimationTrack)
public:
    static constexpr double DELTA = 0.001;
    // The cache of main-thread callers that have none of their own.
    static rt::Ref<AnimCache> DEFAULT;

    int32_t id = 0;
    rt::Ref<quonda::renderer::ElementArray> positions;
    rt::Ref<quonda::renderer::ElementArray> rotations;
    rt::Ref<quonda::renderer::ElementArray> scales;

    explicit AnimationTrack(int32_t id = 0);

    void addPosition(double time, double x, double y, double z, AnimCache* cache);
    void addRotation(double time, double w, double x, double y, double z, AnimCache* cache);
    void addScale(double time, double x, double y, double z, AnimCache* cache);
    void finishPosition(AnimCache* cache);
    void finishRotation(AnimCache* cache);
    void finishScale(AnimCache* cache);
    void finish(AnimCache* cache);

    int32_t getPositionCount() const;
    int32_t getRotationCount() const;
    int32_t getScaleCount() const;
    double getPositionTime(int32_t k) const;
    double getRotationTime(int32_t k) const;
    double getScaleTime(int32_t k) const;
    rt::Ref<quonda::renderer::Point> getPosition(int32_t k, quonda::renderer::Point* out = nullptr) const;
    rt::Ref<quonda::renderer::Point> getScale(int32_t k, quonda::renderer::Point* out = nullptr) const;
    rt::Ref<quonda::renderer::Quaternion> getRotation(int32_t k, quonda::renderer::Quaternion* out = nullptr) const;

    // The by-name form: reader and interpolator are function values.
    void getFrame(const rt::Dynamic& out, quonda::renderer::ElementArray* keys, int32_t stride,
                  const rt::Dynamic& reader, double time, const rt::Dynamic& interp, const rt::Dynamic& scratch) const;
    void getPose(double time, AnimationPose* pose, int32_t index, AnimCache* cache) const;
    void getMatrix(double time, quonda::renderer::Mat4* mat, AnimCache* cache) const;
    void getMatrixPose(AnimationPose* pose, int32_t index, double blend, quonda::renderer::Mat4* mat, double speed,
                       AnimCache* cache) const;
    void append(AnimationTrack* other, double offset);

    // A key index: one whose time equals time when the halving search meets one, else the
    // first with a greater time, else the key count. A stride of 0 or less has no keys.
    static int32_t lower_bound(double time, quonda::renderer::ElementArray* keys, int32_t stride = 1);
    static void appendTrack(quonda::renderer::ElementArray* dest, quonda::renderer::ElementArray* src, double offset,
                            int32_t stride);

    void write(common::BytesOutput* out) const;
    static rt::Ref<AnimationTrack> read(common::BytesInput* in);
    static void readArray(common::BytesInput* in, quonda::renderer::ElementArray* array);
    static void writeArray(common::BytesOutput* out, quonda::renderer::ElementArray* array);
    // readArray naming the field in its refusal.
    static void readArrayNamed(common::BytesInput& in, quonda::renderer::ElementArray& array, const char* field);

    // Worker-side evaluation into 16 native values, with a complete cache; a missing key
    // array counts as empty.
    void matrixAt(double time, double* out, AnimCache& cache) const;
    void matrixFromPose(const AnimationPose& pose, int32_t index, double blend, double* out, double speed,
                        AnimCache& cache) const;

    // The first key time and count the search reads; shared with the by-name forms.
    static int32_t keyCount(const quonda::renderer::ElementArray* keys, int32_t stride);
    static int32_t lowerBound(double time, const quonda::renderer::ElementArray& keys, int32_t stride);
};

}  // namespace quonda::voxels::animation
