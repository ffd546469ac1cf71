#include "world/objects/RecordQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/ScriptException.h"
#include "world/objects/ObjectMath.h"

namespace world::testing {
namespace {

using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using Bytes = std::vector<uint8_t>;

Bytes floatBytes(const float q[4]) {
    Bytes b(16);
    std::memcpy(b.data(), q, 16);
    return b;
}

// Reads the bytes as a record's quaternion and writes the rotation back.
Bytes reread(const Bytes& b) {
    auto in = rt::make<BytesInput>(b);
    physics::Mat3 m;
    RecordQuaternion::read(in.get(), m);
    auto out = rt::make<BytesOutput>();
    RecordQuaternion::write(out.get(), m);
    return out->getBytes();
}

// Rows of unit length, at right angles, and a determinant of 1.
void expectRotation(const physics::Mat3& m) {
    const double r[3][3] = {{m.e00, m.e01, m.e02}, {m.e10, m.e11, m.e12}, {m.e20, m.e21, m.e22}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double dot = r[i][0] * r[j][0] + r[i][1] * r[j][1] + r[i][2] * r[j][2];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9) << i << "," << j;
        }
    const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                       r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                       r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    EXPECT_NEAR(det, 1.0, 1e-9);
}

// Whatever four finite floats a record holds, they read as a rotation, and the floats
// written for it read and write the same bytes again (records found by fuzzing among them).
TEST(RecordQuaternionTest, AnyFloatsReadAsARotationThatSavesStableBytes) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    struct Case {
        const char* name;
        float q[4];
    };
    const Case cases[] = {
        {"unit", {0, 0, 0, 1}},
        {"twice unit", {2, 0, 0, 0}},
        {"huge z", {2.2e-41f, 0, 1.5e26f, 0}},
        {"huge and tiny", {2.2e-41f, 0, 1.0000002f, 2.4e-32f}},
        {"denormals", {denormal, denormal, 0, denormal}},
        {"negative zero", {0, 0, -0.0f, 1}},
        {"negative w", {0.5f, 0.5f, 0.5f, -0.5f}},
        {"largest floats", {3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        physics::Mat3 m;
        RecordQuaternion::toMat(c.q, m);
        expectRotation(m);
        const Bytes first = reread(floatBytes(c.q));
        EXPECT_EQ(reread(first), first);
    }
}

TEST(RecordQuaternionTest, AZeroQuaternionIsNoRotation) {
    const float zero[4] = {0, 0, 0, 0};
    physics::Mat3 m;
    RecordQuaternion::toMat(zero, m);
    EXPECT_EQ(m.e00, 1);
    EXPECT_EQ(m.e11, 1);
    EXPECT_EQ(m.e22, 1);
    EXPECT_EQ(m.e01, 0);
}

TEST(RecordQuaternionTest, NonFiniteFloatsAreRefused) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const float q[4] = {0, bad, 0, 1};
        auto in = rt::make<BytesInput>(floatBytes(q));
        physics::Mat3 m;
        EXPECT_THROW(RecordQuaternion::read(in.get(), m), rt::ScriptException);
    }
}

// Rounding to floats makes most quaternions not quite unit; the written floats must
// nevertheless come back unchanged, and stay within a float step of the rotation so that
// saved places keep their precision.
TEST(RecordQuaternionTest, WrittenFloatsOfManyRotationsComeBackUnchanged) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(-M_PI, M_PI);
    for (int i = 0; i < 20000; ++i) {
        physics::Mat3 m;
        // Every branch of the trace method, and rotations close to none.
        const double scale = i % 5 == 0 ? 1e-6 : 1.0;
        ObjectMath::matFromEuler(angle(random) * scale, angle(random) * scale, angle(random) * scale, m);
        float q[4];
        RecordQuaternion::fromMat(m, q);
        double exact[4];
        ObjectMath::quatFromMat(m, exact);
        for (int k = 0; k < 4; ++k) ASSERT_NEAR(q[k], exact[k], 2.5e-7) << i;
        physics::Mat3 back;
        RecordQuaternion::toMat(q, back);
        float again[4];
        RecordQuaternion::fromMat(back, again);
        ASSERT_EQ(floatBytes(again), floatBytes(q)) << i;
    }
}

// Records written before keep their rotation: floats of a unit quaternion, rounded, read
// as the same rotation to float precision.
TEST(RecordQuaternionTest, StoredUnitQuaternionsKeepTheirRotation) {
    physics::Mat3 want;
    ObjectMath::matFromEuler(0.3, -1.2, 2.5, want);
    double exact[4];
    ObjectMath::quatFromMat(want, exact);
    const float stored[4] = {float(exact[0]), float(exact[1]), float(exact[2]), float(exact[3])};
    physics::Mat3 got;
    RecordQuaternion::toMat(stored, got);
    const double w[9] = {want.e00, want.e01, want.e02, want.e10, want.e11, want.e12, want.e20, want.e21, want.e22};
    const double g[9] = {got.e00, got.e01, got.e02, got.e10, got.e11, got.e12, got.e20, got.e21, got.e22};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(g[k], w[k], 1e-6) << k;
}

}  // namespace
}  // namespace world::testing
