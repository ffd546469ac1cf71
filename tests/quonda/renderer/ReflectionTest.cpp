/*
 * Drives the renderer's points, matrices, colours, blend modes and camera through the script
 * runtime, by class and member name, and checks the results against what the C++ side holds. The
 * fixture registers the classes once, then the tests make objects with create or reach statics
 * through a class value, and read, write and call members with the rt functions. The last two
 * tests look at the class records themselves: their member lists, in order, and their parent
 * links. Presets such as Color::RED are static state shared by the whole process, so the test that
 * replaces it puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Quaternion.h"
#include "quonda/renderer/Register.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ByNameTest.h"
#include "support/ScriptError.h"

namespace quonda::renderer {
namespace {

using rt::Dynamic;
using testsupport::expectScriptError;

// A named array rather than a literal, because it is passed as a template argument and a string
// literal can't be one. It ends in a dot since the tests pass bare class names such as "Point".
constexpr char kPackage[] = "com.brellwick.quonda.renderer.";

// The helpers create, info, call, text and names are inherited from the base, which is given the
// package prefix.
class Reflection : public testsupport::ByNameTest<kPackage> {
protected:
    // Runs once, before the first test of the suite: looking a class up by name needs it
    // registered already.
    static void SetUpTestSuite() { registerClasses(); }
};

TEST_F(Reflection, PointByName) {
    // A double and an int are both accepted for number parameters. The two left out take their
    // defaults, z = 0 and w = 1.
    Dynamic p = create("Point", {Dynamic(1.5), Dynamic(int32_t(2))});
    EXPECT_EQ(text(p), "[1.5,2,0,1]");
    EXPECT_EQ(names(p), (std::vector<std::string>{"x", "y", "z", "w"}));
    // An empty instance is made without those constructor defaults, so w is 0 here and not 1.
    EXPECT_EQ(text(rt::createEmptyInstance(info("Point"))), "[0,0,0,0]");

    rt::writeMember(p, "z", Dynamic(7.25), true);
    EXPECT_EQ(rt::toNumber(rt::readMember(p, "z", true)), 7.25);
    // The point is now (1.5, 2, 7.25, 1). The hash weighs the components by 10, -100, 1000 and
    // -10000, which gives 15 - 200 + 7250 - 10000 = -2935; each component has its own weight, so
    // swapping two of them would show.
    EXPECT_EQ(rt::toInt(call(p, "hashCode")), 15 - 200 + 7250 - 10000);
    // A null w takes its default; missing numbers count as 0.
    call(p, "set", {Dynamic(1.0), Dynamic(), Dynamic(), Dynamic()});
    EXPECT_EQ(text(p), "[1,0,0,1]");
    // equals receives the value unchanged, so a non-point is a cast failure.
    expectScriptError([&] { call(p, "equals", {Dynamic(int32_t(1))}); }, "Invalid Cast");
    // A missing required point is a null access.
    expectScriptError([&] { call(p, "addeq", {}); }, "Null Object Reference");
    // Writing a name the class doesn't declare is an error that names the field; it neither adds a
    // field nor passes silently.
    expectScriptError([&] { rt::writeMember(p, "q", Dynamic(1.0), true); }, "Invalid field:q");

    // Statics are reached through the class value, not through an instance.
    Dynamic cls = info("Point")->classValue();
    Dynamic out = create("Point");
    // Halfway between (0,0,0) and (2,0,0) is (1,0,0). The last argument receives the result, and
    // the call must hand back that same object, not a copy.
    Dynamic r = rt::callMethod(
        cls, "interp", std::vector<Dynamic>{create("Point"), create("Point", {Dynamic(2.0)}), Dynamic(0.5), out});
    EXPECT_EQ(r.asObject(), out.asObject());
    EXPECT_EQ(text(out), "[1,0,0,1]");
}

TEST_F(Reflection, MatrixElementsAreAnArray) {
    Dynamic m = create("Mat4");
    Dynamic elements = rt::readMember(m, "matrix", true);
    // Stops the test on failure, because the list is cast to an array and used through a raw
    // pointer further down.
    ASSERT_TRUE(rt::isArrayValue(elements));
    EXPECT_EQ(rt::toInt(rt::readMember(elements, "length", true)), 16);
    Dynamic it = call(elements, "iterator");
    EXPECT_TRUE(call(it, "hasNext").asBool());
    // A new Mat4 is the identity, so its first element is 1.
    EXPECT_EQ(rt::toNumber(call(it, "next")), 1);
    // Elements written by index past the end grow the list with zeros.
    auto* array = elements.as<rt::ArrayBase>();
    // The list has 16 elements, 0 to 15. Writing index 17 makes the length 18 and fills the
    // skipped index 16 with 0.
    array->set(17, Dynamic(2.5));
    EXPECT_EQ(array->length(), 18);
    EXPECT_EQ(rt::toNumber(array->get(16)), 0);
    // Reading past the end gives null and leaves the list as it is, unlike the gap at 16, which
    // holds a real 0.
    EXPECT_TRUE(array->get(18).isNull());
    EXPECT_EQ(rt::toNumber(call(elements, "pop")), 2.5);
    // Drops the filler at 16 too, so the list is back to 16 elements. The push then returns the
    // new length, 17, and the pop after it restores 16 for the identity check below.
    call(elements, "pop");
    EXPECT_EQ(rt::toInt(call(elements, "push", {Dynamic(int32_t(4))})), 17);
    call(elements, "pop");
    // The only instance field comes from the base; Mat4 adds none of its own.
    EXPECT_EQ(names(m), std::vector<std::string>{"matrix"});
    // Mat4 answers the members of its base.
    EXPECT_TRUE(call(m, "isIdentity").asBool());

    // A script array of another element kind is converted into an element list.
    auto list = rt::makeArray({Dynamic(int32_t(1)), Dynamic(2.5), Dynamic(int32_t(3))});
    // Three elements are given for sixteen places. The constructor lays them over the identity, so
    // 0 to 2 become 1, 2.5, 3 while 5, 10 and 15 keep their 1.
    Dynamic fromList = create("Mat4", {Dynamic(list)});
    EXPECT_EQ(text(fromList), "4x4 [1,2.5,3,0,0,1,0,0,0,0,1,0,0,0,0,1]");
    // Here the same short list is not laid over the identity: element 15, which was 1 after
    // construction, now reads 0.
    call(fromList, "setAr", {Dynamic(list)});
    EXPECT_EQ(rt::toNumber(call(fromList, "_get", {Dynamic(int32_t(1))})), 2.5);
    EXPECT_EQ(rt::toNumber(call(fromList, "_get", {Dynamic(int32_t(15))})), 0);

    // Sharing without a copy keeps the very element list.
    Dynamic id = rt::readMember(info("Mat4base")->classValue(), "IDENTITY_MATRIX", true);
    // The second argument is the copy flag. With false the new matrix and the shared identity hold
    // one list, so a write through either would show in both; this test only reads.
    Dynamic shared = create("Mat4base", {id, Dynamic(false)});
    EXPECT_EQ(rt::readMember(shared, "matrix", true).asObject(), id.asObject());

    // Made empty: no element list until one is written.
    Dynamic empty = rt::createEmptyInstance(info("ColorMatrix"));
    EXPECT_TRUE(rt::readMember(empty, "matrix", true).isNull());
    expectScriptError([&] { call(empty, "identity"); }, "Null Object Reference");
    // Writing the field converts the mixed script array just as the constructor does, and
    // afterwards the element calls work.
    rt::writeMember(empty, "matrix", Dynamic(list), true);
    EXPECT_EQ(rt::toNumber(call(empty, "_get", {Dynamic(int32_t(1))})), 2.5);
}

TEST_F(Reflection, CameraPropertyPathMarksDirtyBits) {
    Dynamic cam = create("Camera");
    // Leaves the dirty field at 0, the starting point the checks below count from.
    call(cam, "getInverse");
    EXPECT_EQ(names(cam), (std::vector<std::string>{"x", "y", "z", "rotation", "fov", "aspect", "zNear", "zFar",
                                                    "projection", "transform", "inverse", "dirty"}));
    // The last argument chooses the path. With false the field is written directly and set_x
    // doesn't run, so dirty stays 0.
    rt::writeMember(cam, "x", Dynamic(3.0), false);
    EXPECT_EQ(rt::toInt(rt::readMember(cam, "dirty", false)), 0);
    // With true the write goes through set_y, which marks bits 2 and 4: 6 in all.
    rt::writeMember(cam, "y", Dynamic(3.0), true);
    EXPECT_EQ(rt::toInt(rt::readMember(cam, "dirty", false)), 6);
    // Nothing recomputes in between, so bits add up: fov brings in bit 1, and 6 | 1 = 7.
    rt::writeMember(cam, "fov", Dynamic(int32_t(60)), true);
    EXPECT_EQ(rt::toInt(rt::readMember(cam, "dirty", false)), 7);
    // A setter called by its own name returns the value it was given.
    EXPECT_EQ(rt::toNumber(call(cam, "set_zFar", {Dynamic(50.0)})), 50);

    // A value of the wrong class stores null.
    rt::writeMember(cam, "projection", create("Point"), true);
    EXPECT_TRUE(rt::readMember(cam, "projection", true).isNull());
    // unprojectX needs the projection, which the write above has just turned into null.
    expectScriptError([&] { call(cam, "unprojectX"); }, "Null Object Reference");

    // Constants are listed but not readable; p is.
    Dynamic cls = info("Camera")->classValue();
    EXPECT_TRUE(rt::readMember(cls, "ALL", true).isNull());
    call(cam, "getRelative", {Dynamic(1.0), Dynamic(0.0), Dynamic(0.0)});
    // Compares identity: scripts and C++ must see one shared object.
    EXPECT_EQ(rt::readMember(cls, "p", true).asObject(), Camera::p().get());
}

TEST_F(Reflection, SharedPresetsByName) {
    Dynamic color = info("Color")->classValue();
    EXPECT_EQ(rt::readMember(color, "WHITE", true).asObject(), Color::WHITE().get());
    // Keeps the preset so it can be put back. RED() returns a reference, which lets C++ assign to
    // it as well.
    auto saved = Color::RED();
    Dynamic replacement = create("Color", {Dynamic(0.5)});
    rt::writeMember(color, "RED", replacement, true);
    // The write by name must reach the very variable that C++ reads. A failed EXPECT doesn't end
    // the test, so the restoring line after it still runs.
    EXPECT_EQ(Color::RED().get(), replacement.asObject());
    Color::RED() = saved;
    // The top byte of 0x00FF0000 is 0, so alpha must be 0 and not default to opaque.
    EXPECT_EQ(
        rt::toInt(rt::callMethod(color, "fromInt", std::vector<Dynamic>{Dynamic(int32_t(0x00FF0000))}).as<Color>()->a),
        0);

    Dynamic blend = info("BlendMode")->classValue();
    Dynamic parsed = rt::callMethod(blend, "parse", std::vector<Dynamic>{Dynamic("max")});
    // parse returns the shared preset itself, so parsed modes can be compared by address.
    EXPECT_EQ(parsed.asObject(), BlendMode::MAX().get());
    EXPECT_EQ(text(call(parsed, "toString")), "max");
    Dynamic custom = create("BlendMode", {Dynamic(int32_t(3)), Dynamic(5.9)});
    EXPECT_EQ(names(custom),
              (std::vector<std::string>{"src_factor", "dst_factor", "src_alpha", "dst_alpha", "op", "alpha_op"}));
    // Integer fields drop the fraction, so 5.9 is stored as 5. Arguments left out, such as
    // alpha_op, become 0.
    EXPECT_EQ(rt::toInt(rt::readMember(custom, "dst_factor", true)), 5);
    EXPECT_EQ(rt::toInt(rt::readMember(custom, "alpha_op", true)), 0);
    // Only a preset has a name; a mode built from factors gives null.
    EXPECT_TRUE(call(custom, "toString").isNull());

    Dynamic quat = info("Quaternion")->classValue();
    // DELTA is a constant: BindingNames finds it among the members, yet reading it gives null. A
    // static method such as interp does read as a value.
    EXPECT_TRUE(rt::readMember(quat, "DELTA", true).isNull());
    EXPECT_FALSE(rt::readMember(quat, "interp", true).isNull());
    EXPECT_EQ(text(create("Quaternion")), "[1;0,0,0]");

    Dynamic cm = info("ColorMatrix")->classValue();
    Dynamic preset = rt::callMethod(cm, "RED_TO_GRAY", {});
    // Clearing the backing field makes the next call build a new matrix. The old one is still held
    // by preset, so differing addresses prove the rebuild.
    rt::writeMember(cm, "red_to_gray", Dynamic(), true);
    EXPECT_NE(rt::callMethod(cm, "RED_TO_GRAY", {}).asObject(), preset.asObject());
}

// The members each class declares itself, in declaration order, as scripts name them.
TEST_F(Reflection, BindingNames) {
    // The comparison is by position, so a member added to a class has to be entered here at the
    // place where it is declared. Constants that scripts can't read, such as DELTA, are listed all
    // the same.
    const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
        {"Point", {"x",           "y",        "z",        "w",        "set",          "copy",          "equals",
                   "equalsFuzzy", "hashCode", "toString", "clone",    "crossProduct", "lengthSquared", "length",
                   "normalize",   "negate",   "scaleBy",  "muleq",    "addeq",        "subeq",         "rsubeq",
                   "mul",         "add",      "sub",      "distance", "distanceSq",   "dot",           "dotv",
                   "reflect",     "interp"}},
        {"Quaternion",
         {"w", "x", "y", "z", "set", "copy", "toBasis", "getMatrix", "getInverseMatrix", "transform", "invTransform",
          "getDir", "mult", "setEuler", "getEuler", "equalsFuzzy", "toString", "DELTA", "interp"}},
        {"Color", {"r",       "g",      "b",     "a",     "set",       "copy",       "clone",
                   "toInt",   "setInt", "mult",  "mul",   "luminance", "equals",     "toString",
                   "fromInt", "interp", "WHITE", "BLACK", "GRAY",      "LIGHT_GRAY", "DARK_GRAY",
                   "RED",     "YELLOW", "GREEN", "CYAN",  "BLUE",      "MAGENTA",    "TRANSPARENT"}},
        {"Mat4base",
         {"matrix",         "set",       "get",        "_set",         "_get",         "setAr",           "identity",
          "isIdentity",     "copy",      "equals",     "multiplyThis", "toString",     "IDENTITY_MATRIX", "LENGTH",
          "createIdentity", "setMatrix", "readMatrix", "writeMatrix",  "matrixEquals", "multiplyCopy"}},
        {"Mat4", {"clone",          "load",       "append",         "appendArray",  "prepend",   "prependArray",
                  "mult",           "mul",        "rotate",         "invRotate",    "swap",      "transpose",
                  "getDeterminant", "invert",     "setPerspective", "setTranslate", "translate", "setScale",
                  "getPerspective", "perspective"}},
        {"ColorMatrix",
         {"clone", "mult", "concat", "setColor", "mulColor", "mulAlpha", "transform", "adjustColor", "adjustBrightness",
          "adjustContrast", "adjustSaturation", "adjustHue", "clamp", "DELTA_INDEX", "red_to_alpha", "RED_TO_ALPHA",
          "red_to_gray", "RED_TO_GRAY"}},
        {"Basis", {"v",         "w",
                   "identity",  "copy",
                   "pan",       "tilt",
                   "roll",      "normalize",
                   "getMatrix", "getInverseMatrix",
                   "transform", "inverseTransform",
                   "getU",      "getV",
                   "getW",      "getDir",
                   "lookTo",    "tmp",
                   "p1",        "p2"}},
        {"BlendMode",
         {"src_factor", "dst_factor", "src_alpha", "dst_alpha", "op", "alpha_op", "toString", "NONE", "ALPHA",
          "PREMULTIPLIED_ALPHA", "ADD", "MULTIPLY", "SCREEN", "INVERT", "INV_ALPHA", "MAX", "MIN", "parse"}},
    };
    for (const auto& [cls, members] : expected) {
        std::vector<std::string> actual;
        // Inherited members are left out, which is why the Mat4 and ColorMatrix rows don't repeat
        // those of Mat4base.
        for (const rt::MemberInfo* m : info(cls)->ownMembers()) actual.push_back(m->name);
        EXPECT_EQ(actual, members) << cls;
    }

    // The camera's position and lens are properties written through set_x and the like;
    // reads go straight to the field, so no get_ accessor exists beside the listed methods.
    std::vector<std::string> camera;
    for (const rt::MemberInfo* m : info("Camera")->ownMembers()) camera.push_back(m->name);
    // Camera declares its methods first, then the fields, the constants and last the static p,
    // unlike Point or Color, whose fields come first.
    const std::vector<std::string> cameraMembers = {"reset",
                                                    "copy",
                                                    "set_x",
                                                    "set_y",
                                                    "set_z",
                                                    "updateRotation",
                                                    "set_fov",
                                                    "set_aspect",
                                                    "set_zNear",
                                                    "set_zFar",
                                                    "unprojectX",
                                                    "unprojectY",
                                                    "updateProjection",
                                                    "updateView",
                                                    "updateInverse",
                                                    "copyView",
                                                    "copyInverseView",
                                                    "transformView",
                                                    "getProjection",
                                                    "getTransform",
                                                    "getInverse",
                                                    "setPos",
                                                    "moveAbsolute",
                                                    "moveRelative",
                                                    "getRelative",
                                                    "lookTo",
                                                    "getLookTo",
                                                    "x",
                                                    "y",
                                                    "z",
                                                    "rotation",
                                                    "fov",
                                                    "aspect",
                                                    "zNear",
                                                    "zFar",
                                                    "projection",
                                                    "transform",
                                                    "inverse",
                                                    "dirty",
                                                    "PROJECTION",
                                                    "VIEW",
                                                    "INVERSE",
                                                    "ALL",
                                                    "PROJ",
                                                    "MOVE",
                                                    "ROT",
                                                    "p"};
    EXPECT_EQ(camera, cameraMembers);
    Dynamic cam = create("Camera");
    // Asks for property access, but with no get_fov the read falls back to the field, which holds
    // the default of 85.
    EXPECT_EQ(rt::toNumber(rt::readMember(cam, "fov", true)), 85);
}

TEST_F(Reflection, EveryClassIsRegisteredOnce) {
    // A second call, after the one made for the suite: registering again must do no harm.
    registerClasses();
    for (const char* name :
         {"Point", "Quaternion", "Color", "Mat4base", "Mat4", "ColorMatrix", "Basis", "Camera", "BlendMode"}) {
        const rt::ClassInfo* c = info(name);
        // Stops here on null, since the next check dereferences the pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->shortName(), name);
    }
    // Comparing pointers shows that the parent link and the lookup by name lead to one and the
    // same record.
    EXPECT_EQ(info("Mat4")->parent(), info("Mat4base"));
    EXPECT_EQ(info("ColorMatrix")->parent(), info("Mat4base"));
}

}  // namespace
}  // namespace quonda::renderer
