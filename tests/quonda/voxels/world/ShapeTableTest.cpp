/*
 * Compares the mesh table behind GenerateChunk::modelByte with a copy written out by hand. The
 * hand copy lists shapes as text, facesOf reads the same shapes back from the table as text, and
 * the row test compares the two for all 128 shape numbers, so a shape missing from the list must
 * have six absent faces. A second test covers hasVertex and reads outside the table. Both tests
 * call GenerateChunk::loadModels() before they read a byte.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "quonda/voxels/world/GenerateChunk.h"

namespace quonda::voxels::world {
namespace {

using ShapeTableTest = testing::WorldTest;

// The shapes that have faces, faces in the order BOTTOM, TOP, LEFT, RIGHT, BACK, FRONT, each
// as its four corner digits ("-" absent); "=n" repeats shape n.
const std::vector<std::string>& rows() {
    // The digits are corner numbers whose bits give the position: in shape 0, LEFT holds the even
    // corners (0246) and RIGHT the odd ones, BACK has bit 1 clear and FRONT has it set, TOP has
    // bit 2 set (4567). A repeated digit, as in 0244, makes a triangle. A "=n" row must come after
    // row n, because the parser looks n up among the rows already read.
    static const std::vector<std::string> r = {"0: 0123 4567 0246 1357 0415 2637",
                                               "5: 0123 4163 0246 - 0411 2633",
                                               "6: 0527 4567 0246 - 0455 2677",
                                               "9: 0123 0527 - 1357 0015 2237",
                                               "10: 4163 4567 - 1357 4415 6637",
                                               "17: 0123 4523 0244 1355 0415 -",
                                               "18: 0167 4567 0046 1157 0415 -",
                                               "20: 0122 4566 0246 1256 0415 -",
                                               "21: 0123 2431 0244 - 0411 -",
                                               "22: 6075 4567 0046 - 0455 -",
                                               "24: 0133 4577 0347 1357 0415 -",
                                               "25: 0123 3250 - 1355 0015 -",
                                               "26: 7614 4567 - 1157 4415 -",
                                               "33: 0123 0167 0266 1377 - 2637",
                                               "34: 4523 4567 2246 3357 - 2637",
                                               "36: 0023 4467 0246 0347 - 2637",
                                               "37: 0123 0163 0266 - - 2633",
                                               "38: 4527 4567 2246 - - 2677",
                                               "40: 1123 5567 1256 1357 - 2637",
                                               "41: 0123 1702 - 1377 - 2237",
                                               "42: 5346 4567 - 3357 - 6637",
                                               "63: =0",
                                               "69: =5",
                                               "70: =6",
                                               "73: =9",
                                               "74: =10",
                                               "81: =17",
                                               "82: =18",
                                               "84: =20",
                                               "85: 0123 6435 0246 1355 0415 2633",
                                               "86: 2071 4567 0246 1157 0415 2677",
                                               "88: =24",
                                               "89: 0123 7254 0244 1357 0415 2237",
                                               "90: 3610 4567 0046 1357 0415 6637",
                                               "97: =33",
                                               "98: =34",
                                               "100: =36",
                                               "101: 0123 4167 0246 1377 0411 2637",
                                               "102: 0523 4567 0246 3357 0455 2637",
                                               "104: =40",
                                               "105: 0123 5706 0266 1357 0015 2637",
                                               "106: 1342 4567 2246 1357 4415 2637",
                                               "127: =0"};
    return r;
}

std::vector<std::string> facesOf(int32_t shape) {
    std::vector<std::string> out;
    for (int32_t f = 0; f < 6; ++f) {
        std::string face;
        // Four bytes a face, six faces a shape: shape 5, face 1 starts at (5 * 6 + 1) * 4 = 124,
        // and bytes 4, 1, 6, 3 there become "4163".
        const int64_t e = (int64_t(shape) * 6 + f) * 4;
        if (GenerateChunk::modelByte(e) == 255) {
            face = "-";
            // An absent face has 255 in all four bytes; the first one decides, and the other three
            // are checked here because "-" would hide them from the comparison.
            for (int k = 1; k < 4; ++k) EXPECT_EQ(GenerateChunk::modelByte(e + k), 255) << shape << " " << f;
        } else {
            // Numbers are joined without a separator, so a stray 255 or any corner above 9
            // lengthens the text and the comparison with the row fails.
            for (int k = 0; k < 4; ++k) face += std::to_string(GenerateChunk::modelByte(e + k));
        }
        out.push_back(face);
    }
    return out;
}

TEST_F(ShapeTableTest, EveryShapeRow) {
    GenerateChunk::loadModels();
    std::map<int32_t, std::vector<std::string>> want;
    for (const std::string& row : rows()) {
        std::istringstream in(row);
        int32_t shape;
        char colon;
        in >> shape >> colon;
        std::vector<std::string> faces;
        for (std::string f; in >> f;) faces.push_back(f);
        // A row of six faces never has size 1, so only "=n" gets here; at() throws when shape n
        // has not been read yet.
        if (faces.size() == 1 && faces[0][0] == '=') faces = want.at(std::stoi(faces[0].substr(1)));
        want[shape] = faces;
    }
    // A shape number listed twice would overwrite its first entry and leave fewer than 43, so this
    // also catches duplicates.
    ASSERT_EQ(want.size(), 43u);
    const std::vector<std::string> none(6, "-");
    for (int32_t shape = 0; shape < 128; ++shape) {
        auto it = want.find(shape);
        // Shapes without a row are compared too, against six "-", so a face that turns up in an
        // unlisted shape fails the test.
        EXPECT_EQ(facesOf(shape), it == want.end() ? none : it->second) << "shape " << shape;
    }
}

TEST_F(ShapeTableTest, CornerLookups) {
    GenerateChunk::loadModels();
    // Byte offset of the top face of shape 0, whose row reads 4567; hence the test below expects
    // corners 4 to 7 and no others.
    const int64_t cubeTop = (0 * 6 + Material::TOP) * 4;
    for (int32_t corner = 0; corner < 8; ++corner)
        EXPECT_EQ(GenerateChunk::hasVertex(cubeTop, corner), corner >= 4) << corner;
    // Past either end of the table every byte reads 0.
    EXPECT_EQ(GenerateChunk::modelByte(GenerateChunk::MODEL_BYTES), 0);
    EXPECT_EQ(GenerateChunk::modelByte(-1), 0);
    // Offset 200 * 24 = 4800 lies past the 128 shapes, so the four bytes read as 0, 0, 0, 0:
    // corner 0 is found and corner 3 is not.
    EXPECT_TRUE(GenerateChunk::hasVertex(int64_t(200) * 24, 0));
    EXPECT_FALSE(GenerateChunk::hasVertex(int64_t(200) * 24, 3));
}

}  // namespace
}  // namespace quonda::voxels::world
