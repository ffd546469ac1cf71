/*
 * Drives the display value classes the way a script does: objects are created, read, written and
 * called by name, and results are compared through their text form or their list of field names.
 * Registration runs once for the suite, before the first lookup by name. Two of the tests pin the
 * member tables, one for presence and one for declared order and argument counts. The others
 * follow values through the by-name path, where omitted or null arguments take defaults, numbers
 * are converted to the field's type and setters fire callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quonda/display/ColorTransform.h"
#include "quonda/display/IPoint2D.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/Register.h"
#include "quonda/display/Transform.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ByNameTest.h"
#include "support/ScriptError.h"

namespace quonda::display {
namespace {

using rt::Dynamic;
using testsupport::expectScriptError;

// A named array, because a string literal can't itself be a template argument.
constexpr char kPackage[] = "com.brellwick.quonda.display.";

// The package prefix is given once as the template argument, so the tests name classes by their
// short names.
class DisplayReflection : public testsupport::ByNameTest<kPackage> {
protected:
    // GoogleTest calls this once before the first test of the suite, so no test has to register
    // anything itself, whichever order they run in.
    static void SetUpTestSuite() { registerClasses(); }

    // The class itself as a script value, needed to reach statics such as interp or IDENTITY. The
    // name must be registered, since the looked-up info is dereferenced directly.
    static Dynamic classValue(const std::string& shortName) { return info(shortName)->classValue(); }
    // Every listed name is an instance member (or, with statics, a static one).
    static void expectMembers(const std::string& shortName, const std::vector<std::string>& instance,
                              const std::vector<std::string>& statics = {}) {
        const rt::ClassInfo* c = info(shortName);
        // A fatal assertion leaves only this helper, not the calling test: an unknown class is
        // reported once and the next expectMembers call still runs.
        ASSERT_NE(c, nullptr);
        // Non-fatal on purpose of the loop: one run reports each missing name as class and member.
        for (const std::string& n : instance) EXPECT_NE(c->findMember(n), nullptr) << shortName << "." << n;
        for (const std::string& n : statics) EXPECT_NE(c->findStatic(n), nullptr) << shortName << "." << n;
    }
};

// Checks presence only. A member that is registered but not named here passes, and neither order
// nor argument counts matter; DeclaredOrderAndArgumentCounts pins those for the points, the matrix
// and the rectangles.
TEST_F(DisplayReflection, EveryClassListsItsBindingMembers) {
    expectMembers("Point2D", {"x",        "y",     "set",           "copy",   "equals",    "equalsFuzzy", "hashCode",
                              "toString", "clone", "lengthSquared", "length", "normalize", "negate",      "scaleBy",
                              "muleq",    "addeq", "subeq",         "rsubeq", "mul",       "add",         "sub"},
                  {"distance", "distanceSq", "dot", "dotv", "interp"});
    expectMembers("IPoint2D", {"x", "y", "set", "copy", "mul", "add", "equals", "hashCode", "toString"});
    expectMembers("Matrix2D", {"a",      "b",     "c",        "d",          "tx",     "ty",        "clone",
                               "set",    "copy",  "identity", "isIdentity", "equals", "translate", "transform",
                               "rotate", "scale", "invert",   "concat",     "mult",   "toString"},
                  {"IDENTITY"});
    expectMembers("Rectangle",
                  {"x", "y", "width", "height", "set", "setPos", "setSize", "equals", "equalsVal", "toString"});
    // The instance lookup includes inherited members: x, setPos or toString are expected here, yet
    // they are absent from this class's own members in DeclaredOrderAndArgumentCounts, because
    // Rectangle declares them.
    expectMembers("Rectangle2D", {"reset",    "empty",        "containsXY",   "containsPoint",
                                  "contains", "intersects",   "intersection", "addPoint2D",
                                  "addPoint", "addRectangle", "addRect",      "area",
                                  "inflate",  "clone",        "copy",         "x",
                                  "y",        "width",        "height",       "set",
                                  "setPos",   "setSize",      "equals",       "equalsVal",
                                  "toString"},
                  {"createPoint", "DELTA", "mult"});
    // The invalidate callback must be found by name so that a script can assign it, although it's
    // left out of an object's field names. The set_ methods are members in their own right and can
    // be called directly.
    expectMembers(
        "Transform",
        {"x",          "y",          "scaleX",     "scaleY",       "rotation",     "center_x",     "center_y", "skew",
         "invalidate", "identity",   "isIdentity", "copy",         "clone",        "buildMatrix",  "setScale", "set_x",
         "set_y",      "set_scaleX", "set_scaleY", "set_rotation", "set_center_x", "set_center_y", "set_skew"});
    expectMembers("ColorTransform", {"brightness",    "contrast",       "saturation",  "hue",          "red",
                                     "green",         "blue",           "alpha",       "redAdd",       "greenAdd",
                                     "blueAdd",       "invalidate",     "identity",    "isIdentity",   "copy",
                                     "setMultiplier", "setColor",       "setColorAdd", "buildMatrix",  "set_brightness",
                                     "set_contrast",  "set_saturation", "set_hue",     "set_red",      "set_green",
                                     "set_blue",      "set_alpha",      "set_redAdd",  "set_greenAdd", "set_blueAdd"});
}

TEST_F(DisplayReflection, PointsByName) {
    // The left-out y becomes 0.
    Dynamic p = create("Point2D", {Dynamic(1.5)});
    EXPECT_EQ(text(p), "[1.5,0]");
    // Only fields show up among an object's names; the methods don't.
    EXPECT_EQ(names(p), (std::vector<std::string>{"x", "y"}));
    // A static is called on the class value. The fourth parameter, the output point, is left out,
    // so a new point comes back: halfway between [1.5,0] and [3.5,4] is [2.5,2].
    Dynamic q =
        rt::callMethod(classValue("Point2D"), "interp",
                       rt::Args(std::vector<Dynamic>{p, create("Point2D", {Dynamic(3.5), Dynamic(4)}), Dynamic(0.5)}));
    EXPECT_EQ(text(q), "[2.5,2]");
    // Arguments are converted to the integer fields: 2.9 is cut to 2 and true becomes 1.
    Dynamic ip = create("IPoint2D", {Dynamic(2.9), Dynamic(true)});
    EXPECT_EQ(text(ip), "[2,1]");
    // A plain write converts as well, and it truncates toward zero: -7.8 gives -7, where rounding
    // down would give -8.
    rt::writeMember(ip, "y", Dynamic(-7.8), false);
    EXPECT_EQ(rt::toInt(rt::readMember(ip, "y", false)), -7);
    // A point of the other class is an error, not merely unequal.
    expectScriptError([&] { call(p, "equals", {ip}); }, "Invalid Cast");
    // The hash is x·100 − y·10000, so [2,-7] gives 200 + 70000.
    EXPECT_TRUE(rt::toNumber(call(ip, "hashCode")) == 200 + 70000);
}

TEST_F(DisplayReflection, MatrixDefaultsAndIdentityStatic) {
    Dynamic m = create("Matrix2D", {Dynamic(2)});
    EXPECT_EQ(text(m), "Matrix2D [2,0,0,1,0,0]");
    // A null argument counts as left out. The first entry therefore returns to its default 1
    // instead of keeping the 2 set above, and 3 lands in b.
    call(m, "set", {Dynamic(), Dynamic(3)});
    EXPECT_EQ(text(m), "Matrix2D [1,3,0,1,0,0]");
    Dynamic p = create("Point2D", {Dynamic(1), Dynamic(1)});
    // With [1,3,0,1,0,0] the point (1,1) maps to x = 1·1 + 0·1 = 1 and y = 3·1 + 1·1 = 4.
    Dynamic q = call(m, "transform", {p, Dynamic()});  // a null newPoint means true
    EXPECT_NE(q.asObject(), p.asObject());
    EXPECT_EQ(text(q), "[1,4]");

    // This reads the one shared IDENTITY object, so the text below holds only as long as code that
    // changes it puts the identity back.
    Dynamic id = rt::readMember(classValue("Matrix2D"), "IDENTITY", false);
    ASSERT_TRUE(id.isObject());
    EXPECT_EQ(text(id), "Matrix2D [1,0,0,1,0,0]");
    // A method read as a value is a function object, and its arity counts the optional newPoint
    // parameter too.
    EXPECT_EQ(rt::readMember(m, "transform", false).as<rt::Function>()->arity(), 2);
}

TEST_F(DisplayReflection, RectanglesByName) {
    // Rectangle keeps left-out sizes as null, and they print that way. Rectangle2D below fills
    // both a null x and the missing sizes with 0.
    Dynamic r = create("Rectangle", {Dynamic(1), Dynamic(2.5)});
    EXPECT_EQ(text(r), "Rect [1,2.5, null,null]");
    Dynamic r2 = create("Rectangle2D", {Dynamic(), Dynamic(2)});
    EXPECT_EQ(text(r2), "Rect [0,2, 0,0]");
    // All four fields come from Rectangle and are still listed for the derived class.
    EXPECT_EQ(names(r2), (std::vector<std::string>{"x", "y", "width", "height"}));
    // Equality goes by the values: a plain Rectangle with the same four numbers equals a
    // Rectangle2D.
    EXPECT_TRUE(
        rt::toText(call(r2, "equals", {create("Rectangle", {Dynamic(0), Dynamic(2), Dynamic(0), Dynamic(0)})})).str() ==
        "true");

    Dynamic cls = classValue("Rectangle2D");
    // The point rectangle isn't empty: it gets a tiny width and height of 1e-05 at the given
    // position.
    Dynamic p = rt::callMethod(cls, "createPoint", rt::Args(std::vector<Dynamic>{Dynamic(4), Dynamic(5)}));
    EXPECT_EQ(text(p), "Rect [4,5, 1e-05,1e-05]");
    EXPECT_TRUE(rt::readMember(cls, "DELTA", false).isNull());  // listed, not readable
    // A static method, unlike DELTA, can be read from the class value.
    EXPECT_TRUE(rt::readMember(cls, "mult", false).isObject());
    // A script may store a text; the point test then answers false.
    rt::writeMember(r2, "width", Dynamic("wide"), false);
    EXPECT_EQ(text(call(r2, "containsXY", {Dynamic(0), Dynamic(2)})), "false");
}

// On a fresh object no callback is assigned, so a null invalidate must stay out of the names just
// as an assigned one does in the next test.
TEST_F(DisplayReflection, CallbackFieldsAreNotListedEvenWhileNull) {
    EXPECT_EQ(names(create("Transform")),
              (std::vector<std::string>{"x", "y", "scaleX", "scaleY", "rotation", "center_x", "center_y", "skew"}));
    // Eleven are the fields from brightness to blueAdd, without invalidate.
    EXPECT_EQ(names(create("ColorTransform")).size(), 11u);
}

// The last argument of writeMember decides the path: true goes through the setter, which compares
// with the old value and fires invalidate on a change, while false stores straight into the field.
// The running count in calls shows which path each write took, so the steps depend on their order.
TEST_F(DisplayReflection, TransformWritesWithAccessorsRunTheChangeRule) {
    Dynamic t = create("Transform");
    int calls = 0;
    // The function captures the local counter by reference, so it must not be called after the
    // test. The last line of the test detaches it.
    rt::writeMember(t, "invalidate", rt::makeFunction([&](rt::Args) {
                        ++calls;
                        return Dynamic();
                    }),
                    false);
    // Assigning the callback doesn't make it appear among the names.
    EXPECT_EQ(names(t),
              (std::vector<std::string>{"x", "y", "scaleX", "scaleY", "rotation", "center_x", "center_y", "skew"}));
    rt::writeMember(t, "x", Dynamic(4), true);
    EXPECT_EQ(calls, 1);
    // The integer 4 and the double 4.0 are the same value to the setter, so nothing is fired.
    rt::writeMember(t, "x", Dynamic(4.0), true);
    EXPECT_EQ(calls, 1);
    rt::writeMember(t, "y", Dynamic(9), false);  // a plain write skips the callback
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rt::toNumber(rt::readMember(t, "y", true)), 9);
    // true is converted to 1, which differs from the old skew, so the callback runs a second time.
    rt::writeMember(t, "skew", Dynamic(true), true);
    EXPECT_EQ(rt::toNumber(rt::readMember(t, "skew", false)), 1);
    EXPECT_EQ(calls, 2);
    // A setter called by name follows the same change rule and returns the value it was given.
    EXPECT_EQ(rt::toNumber(call(t, "set_rotation", {Dynamic(0.5)})), 0.5);
    EXPECT_EQ(calls, 3);
    // Unknown names are treated differently by direction: writing raises an error, reading gives
    // null.
    expectScriptError([&] { rt::writeMember(t, "nope", Dynamic(1), true); }, "Invalid field:nope");
    EXPECT_TRUE(rt::readMember(t, "nope", true).isNull());
    rt::writeMember(t, "invalidate", Dynamic(), false);
}

TEST_F(DisplayReflection, ColorTransformByName) {
    Dynamic ct = create("ColorTransform");
    int calls = 0;
    rt::writeMember(ct, "invalidate", rt::makeFunction([&](rt::Args) {
                        ++calls;
                        return Dynamic();
                    }),
                    false);
    EXPECT_EQ(names(ct).size(), 11u);
    EXPECT_EQ(names(ct).front(), "brightness");
    EXPECT_EQ(names(ct).back(), "blueAdd");
    // The bytes 0x33, 0x66 and 0x99 are divided by 255, giving 0.2, 0.4 and 0.6. The callback
    // fires three times for this one call, so listeners must cope with a partly changed colour.
    call(ct, "setColor", {Dynamic(0x336699)});  // range, strength and factor default
    EXPECT_DOUBLE_EQ(rt::toNumber(rt::readMember(ct, "green", true)), 0x66 / 255.0);
    EXPECT_EQ(calls, 3);
    // The source gets an alpha of its own so that the copy below shows whether the omitted flag
    // really includes alpha.
    Dynamic other = create("ColorTransform");
    rt::writeMember(other, "alpha", Dynamic(0.5), true);
    call(ct, "copy", {other, Dynamic()});  // a null flag copies alpha
    EXPECT_EQ(rt::toNumber(rt::readMember(ct, "alpha", true)), 0.5);
    // A null flag takes its default, but a null source is an error.
    expectScriptError([&] { call(ct, "copy", {Dynamic()}); }, "Null Object Reference");
    rt::writeMember(ct, "invalidate", Dynamic(), false);
}

// Scripts and the object-keyed map call these by name with these argument counts, and the
// points and the matrix list their members in declared order.
TEST_F(DisplayReflection, DeclaredOrderAndArgumentCounts) {
    using Members = std::vector<std::pair<std::string, int>>;  // -1 for fields
    // ownMembers leaves out what a base class declares, and the vector comparison below is
    // sensitive to order, so moving a registration line fails the test just as a wrong count does.
    auto members = [](const std::string& shortName) {
        Members out;
        for (const rt::MemberInfo* m : info(shortName)->ownMembers()) out.emplace_back(m->name, m->arity);
        return out;
    };
    // The statics from distance onward follow the instance members. Counts include optional
    // parameters: interp has 4 although it can be called with 3.
    EXPECT_EQ(members("Point2D"),
              (Members{{"x", -1},          {"y", -1},        {"set", 2},        {"copy", 1},    {"equals", 1},
                       {"equalsFuzzy", 2}, {"hashCode", 0},  {"toString", 0},   {"clone", 0},   {"lengthSquared", 0},
                       {"length", 0},      {"normalize", 0}, {"negate", 0},     {"scaleBy", 1}, {"muleq", 1},
                       {"addeq", 1},       {"subeq", 1},     {"rsubeq", 1},     {"mul", 1},     {"add", 1},
                       {"sub", 1},         {"distance", 2},  {"distanceSq", 2}, {"dot", 2},     {"dotv", 3},
                       {"interp", 4}}));
    // copy takes no argument here because it returns a new point; in Point2D it takes the source
    // and overwrites the target.
    EXPECT_EQ(members("IPoint2D"), (Members{{"x", -1},
                                            {"y", -1},
                                            {"set", 2},
                                            {"copy", 0},
                                            {"mul", 1},
                                            {"add", 1},
                                            {"equals", 1},
                                            {"hashCode", 0},
                                            {"toString", 0}}));
    // IDENTITY is a static field, so it has -1 like a to ty.
    EXPECT_EQ(
        members("Matrix2D"),
        (Members{{"a", -1},        {"b", -1},        {"c", -1},       {"d", -1},       {"tx", -1},        {"ty", -1},
                 {"clone", 0},     {"set", 6},       {"copy", 1},     {"identity", 0}, {"isIdentity", 0}, {"equals", 1},
                 {"translate", 2}, {"transform", 2}, {"rotate", 1},   {"scale", 2},    {"invert", 0},     {"concat", 1},
                 {"mult", 1},      {"toString", 0},  {"IDENTITY", -1}}));
    EXPECT_EQ(members("Rectangle"), (Members{{"x", -1},
                                             {"y", -1},
                                             {"width", -1},
                                             {"height", -1},
                                             {"set", 4},
                                             {"setPos", 2},
                                             {"setSize", 2},
                                             {"equals", 1},
                                             {"equalsVal", 4},
                                             {"toString", 0}}));
    // Just the additions to Rectangle appear: the four fields, the setters, the equality methods
    // and toString are inherited.
    EXPECT_EQ(members("Rectangle2D"), (Members{{"reset", 0},
                                               {"empty", 0},
                                               {"containsXY", 2},
                                               {"containsPoint", 1},
                                               {"contains", 1},
                                               {"intersects", 1},
                                               {"intersection", 1},
                                               {"addPoint2D", 1},
                                               {"addPoint", 2},
                                               {"addRectangle", 4},
                                               {"addRect", 1},
                                               {"area", 0},
                                               {"inflate", 2},
                                               {"clone", 0},
                                               {"copy", 1},
                                               {"createPoint", 2},
                                               {"DELTA", -1},
                                               {"mult", 2}}));
}

}  // namespace
}  // namespace quonda::display
