#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Xml.h"
#include "quonda/lerp/AnimationTracks.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/LerpTracks.h"
#include "quonda/lerp/Register.h"
#include "quonda/renderer/ColorMatrix.h"
#include "render/ColorMatrixKeyframe.h"
#include "render/ColorModKeyframe.h"
#include "render/MatrixMoveKeyframe.h"
#include "render/MatrixScaleKeyframe.h"
#include "render/ModelTintKeyframe.h"
#include "runtime/ClassRegistry.h"
#include "ui/GameScreen.h"
#include "ui/LookToKeyframe.h"
#include "ui/Resource.h"
#include "ui/ResourceKeyframe.h"
#include "ui/ShakeKeyframe.h"
#include "world/objects/EyeRotateKeyframe.h"
#include "world/objects/Mat4LookTo.h"
#include "world/info/ModelInfo.h"
#include "world/objects/MoveKeyframe.h"
#include "world/ObjectFixture.h"
#include "world/objects/RotateKeyframe.h"

namespace world::testing {

namespace {

using quonda::lerp::keyframe::Keyframe;
using quonda::renderer::Color;
using quonda::renderer::ColorMatrix;
using quonda::renderer::Mat4;
using quonda::renderer::Point;

rt::Ref<Keyframe> byName(const std::string& cls, std::vector<rt::Dynamic> args = {}) {
    const rt::ClassInfo* c = rt::ClassRegistry::find(cls);
    EXPECT_NE(c, nullptr) << cls;
    if (!c) return nullptr;
    return rt::Ref<Keyframe>(c->construct(rt::Args(args.data(), args.size())).as<Keyframe>());
}

std::string textOf(Keyframe& k) {
    return k.toString().str();
}

// The attributes of an element as "name=value" in their order.
std::vector<std::string> saved(Keyframe& k) {
    rt::Ref<platform::Xml> e = platform::Xml::createElement(rt::String("key"));
    k.save(e.get());
    std::vector<std::string> out;
    const rt::Dynamic names = e->attributeNames();
    for (const rt::Dynamic& n : names.as<rt::ArrayObj>()->items)
        out.push_back(n.asString().str() + "=" + e->get(n.asString()).asString().str());
    return out;
}

// The script error a call raises, or "" when it raises none.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const rt::ScriptException& e) {
        return rt::toText(e.value()).str();
    }
    return "";
}

std::vector<double> elements(const quonda::renderer::Mat4base& m) {
    return m.matrix->items;
}

class GameKeyframesTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        quonda::lerp::registerClasses();
    }
    // An object whose definition scales its model by 2, 3, 4 and offsets it by (5, 6, 7).
    rt::Ref<Object> scaled() {
        rt::Ref<ObjectInfo> def = objectDef("crate", box());
        def->modelTransform = rt::make<Mat4>(rt::make<quonda::renderer::ElementArray>(
            std::vector<double>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}));
        rt::Ref<Object> o = make(def);
        o->modelTransform->copy(def->modelTransform.get());
        return o;
    }
    // An object holding a tool whose model reference has the transform given (none: the
    // definition's model transform is the tool's base).
    rt::Ref<Object> holding(rt::Ref<Mat4> own, bool linkView = false) {
        rt::Ref<Object> o = scaled();
        auto ref = rt::make<ModelInfo>(rt::String("tool"));
        ref->transform = own;
        ref->linkView = linkView;
        o->tool = rt::make<quonda::voxels::world::Model>();
        o->tool->info = rt::Dynamic(ref);
        o->toolTransform = rt::make<Mat4>();
        return o;
    }
};

// Every kind by its registered name: its defaults and its text form.
TEST_F(GameKeyframesTest, KindsMadeByNamePrintTheirDefaults) {
    struct Case {
        const char* cls;
        const char* text;
    };
    const Case cases[] = {
        {"render.ColorMatrixKeyframe", "COLORMATRIX 0 [1,1,1,1]"},
        {"render.ColorModKeyframe", "COLORMOD 0 [1,1,1,1]"},
        {"render.ModelMoveKeyframe", "MODEL_MOVE 0 [0,0,0]"},
        {"render.ModelScaleKeyframe", "SCALE 0 [1,1,1]"},
        {"render.ModelTintKeyframe", "TINT 0 [1,1,1,1]"},
        {"render.ToolMoveKeyframe", "TOOL_MOVE 0 [0,0,0]"},
        {"render.ToolScaleKeyframe", "TOOL_SCALE 0 [1,1,1]"},
        {"ui.ShakeKeyframe", "SHAKE 0 0 [1]"},
        {"world.MoveKeyframe", "MOVE 0 [0,0,0]"},
        {"world.RotateKeyframe", "ROT 0 [0,0,0]"},
        {"world.EyeRotateKeyframe", "EROT 0 [0,0,0]"},
    };
    for (const Case& c : cases) {
        rt::Ref<Keyframe> k = byName(c.cls);
        ASSERT_TRUE(k) << c.cls;
        EXPECT_EQ(textOf(*k), c.text) << c.cls;
    }
    auto rot = rt::make<RotateKeyframe>(0, 0, 1.5);
    rot->setFrame(10);
    EXPECT_EQ(textOf(*rot), "ROT 10 [0,0,1.5]");
    auto eye = rt::make<EyeRotateKeyframe>(0.25, 0, 0);
    eye->setFrame(2.5);
    EXPECT_EQ(textOf(*eye), "EROT 2.5 [0.25,0,0]");
    ui::LookToKeyframe look(rt::Dynamic(), rt::make<Point>(0, 0, 0, 1), rt::make<Point>(1, 0, 0, 1));
    EXPECT_EQ(textOf(look), "LOOKTO 0 [0,0,0,1]->[1,0,0,1]");
    // A colour kind by name takes a first argument of another class as no colour.
    rt::Ref<Keyframe> odd = byName("render.ColorModKeyframe", {rt::Dynamic(rt::make<Point>()), rt::Dynamic(0.5)});
    EXPECT_FALSE(static_cast<render::ColorModKeyframe&>(*odd).color);
    EXPECT_EQ(textOf(*odd), "COLORMOD 0 [0.5,1,1,1]");
}

TEST_F(GameKeyframesTest, TrackDataNamesGameKindsByFullName) {
    using quonda::lerp::AnimationTracks;
    const rt::Dynamic move = rt::registerClass<render::ModelMoveKeyframe>()->classValue();
    EXPECT_EQ(AnimationTracks::stringToClass(rt::String("render.ModelMove")).asObject(), move.asObject());
    EXPECT_EQ(AnimationTracks::stringToClass(rt::String("render.ModelMoveKeyframe")).asObject(), move.asObject());
    EXPECT_TRUE(AnimationTracks::stringToClass(rt::String("ModelMove")).isNull());
    EXPECT_EQ(AnimationTracks::classToString(rt::String("world.EyeRotateKeyframe")).str(), "world.EyeRotate");
}

// What each kind writes, that values at their defaults are left out, and that loading the
// element into a key made as track data makes it gives the values back.
TEST_F(GameKeyframesTest, SaveLeavesOutDefaultsAndLoadRestores) {
    struct Case {
        const char* cls;
        rt::Ref<Keyframe> key;
        std::vector<std::string> attributes;
    };
    const Case cases[] = {
        {"render.ModelMoveKeyframe", rt::make<render::ModelMoveKeyframe>(0, 0.5, 0), {"y=0.5"}},
        {"render.ModelScaleKeyframe", rt::make<render::ModelScaleKeyframe>(), {}},
        {"render.ModelScaleKeyframe", rt::make<render::ModelScaleKeyframe>(1, 2.5, 0), {"sy=2.5", "sz=0"}},
        {"render.ModelTintKeyframe", rt::make<render::ModelTintKeyframe>(), {}},
        {"render.ModelTintKeyframe", rt::make<render::ModelTintKeyframe>(0.25, 1, 1, 0), {"r=0.25", "a=0"}},
        {"render.ToolMoveKeyframe", rt::make<render::ToolMoveKeyframe>(0, 0.25, 0), {"y=0.25"}},
        {"render.ToolScaleKeyframe", rt::make<render::ToolScaleKeyframe>(1, 2, 1), {"sy=2"}},
        {"world.MoveKeyframe", rt::make<MoveKeyframe>(0, 2.5, 1), {"y=2.5", "z=1"}},
        {"world.EyeRotateKeyframe", rt::make<EyeRotateKeyframe>(-0.125, 0, 0), {"x=-0.125"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saved(*c.key), c.attributes) << c.cls;
        rt::Ref<platform::Xml> e = platform::Xml::createElement(rt::String("key"));
        c.key->save(e.get());
        rt::Ref<Keyframe> back = byName(c.cls);
        back->load(e.get());
        EXPECT_EQ(textOf(*back), textOf(*c.key)) << c.cls;
    }
    // Only the attributes present are read; a text without a number reads as NaN.
    auto scale = rt::make<render::ModelScaleKeyframe>();
    scale->load(platform::Xml::parse(rt::String(R"(<key sy="3"/>)"))->firstElement().get());
    EXPECT_EQ(textOf(*scale), "SCALE 0 [1,3,1]");
    auto move = rt::make<MoveKeyframe>(1, 2, 3);
    move->load(platform::Xml::parse(rt::String(R"(<key x="abc"/>)"))->firstElement().get());
    EXPECT_TRUE(std::isnan(move->x));
    EXPECT_EQ(move->y, 2);
    // The colour, camera and shake kinds have no form in animation files.
    rt::Ref<platform::Xml> e = platform::Xml::createElement(rt::String("key"));
    for (const char* cls : {"render.ColorMatrixKeyframe", "render.ColorModKeyframe", "ui.ShakeKeyframe"}) {
        rt::Ref<Keyframe> k = byName(cls);
        EXPECT_EQ(errorOf([&] { k->save(e.get()); }), "Not Implemented.") << cls;
        EXPECT_EQ(errorOf([&] { k->load(e.get()); }), "Not Implemented.") << cls;
    }
}

// The shared operations: interp is linear and unclamped with frame 0, copy keeps values and
// shared references, set leaves the frame, and another kind or none is refused.
TEST_F(GameKeyframesTest, InterpCopyAndSetFollowTheSharedRules) {
    auto matrix = rt::make<ColorMatrix>();
    auto a = rt::make<render::ColorMatrixKeyframe>(matrix, 0, 1, 0.5, 1);
    auto b = rt::make<render::ColorMatrixKeyframe>(matrix, 1, 0, 0.5, 0);
    a->setFrame(7);
    struct Case {
        double t;
        const char* text;
    };
    for (const Case& c : {Case{0, "COLORMATRIX 0 [0,1,0.5,1]"}, Case{1, "COLORMATRIX 0 [1,0,0.5,0]"},
                          Case{1.5, "COLORMATRIX 0 [1.5,-0.5,0.5,-0.5]"}}) {
        rt::Ref<Keyframe> k = a->interp(b.get(), c.t);
        EXPECT_EQ(textOf(*k), c.text) << c.t;
        EXPECT_EQ(static_cast<render::ColorMatrixKeyframe&>(*k).color.get(), matrix.get());
    }
    rt::Ref<Keyframe> moved = rt::make<MoveKeyframe>(0, 0, 0)->interp(rt::make<MoveKeyframe>(4, 8, -4).get(), 0.25);
    EXPECT_EQ(textOf(*moved), "MOVE 0 [1,2,-1]");
    auto resource = rt::make<render::ToolScaleKeyframe>(2, 3, 4);
    rt::Ref<Keyframe> copied = resource->copy(12);
    EXPECT_EQ(textOf(*copied), "TOOL_SCALE 12 [2,3,4]");

    auto shared = rt::make<render::ColorMatrixKeyframe>(matrix, 0.5, 1, 1, 0.8);
    rt::Ref<Keyframe> twin = shared->copy(12);
    EXPECT_EQ(twin->getFrame(), 12);
    twin->apply(rt::Dynamic());
    EXPECT_DOUBLE_EQ(matrix->_get(0), 0.4);  // the copy writes the one shared matrix

    a->set(b.get());
    EXPECT_EQ(textOf(*a), "COLORMATRIX 7 [1,0,0.5,0]");
    EXPECT_EQ(errorOf([&] { a->set(rt::make<render::ColorModKeyframe>().get()); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { a->interp(nullptr, 0.5); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { rt::make<MoveKeyframe>()->set(rt::make<RotateKeyframe>().get()); }), "Invalid Cast");
    EXPECT_EQ(textOf(*a), "COLORMATRIX 7 [1,0,0.5,0]");
}

TEST_F(GameKeyframesTest, ColourKindsWriteAndReadTheirSharedColour) {
    // A matrix with off-diagonal values and a short element list: apply makes it a pure
    // diagonal scaling of 16 elements, and setFromObject reads back what apply wrote.
    auto matrix = rt::make<ColorMatrix>(rt::make<quonda::renderer::ElementArray>(std::vector<double>{9, 9, 9, 9, 9}));
    auto k = rt::make<render::ColorMatrixKeyframe>(matrix, 0.5, 1, 1, 0.8);
    k->apply(rt::Dynamic(rt::String("anything")));
    std::vector<double> want(16, 0.0);
    want[0] = 0.4, want[5] = 0.8, want[10] = 0.8, want[15] = 0.8;
    ASSERT_EQ(elements(*matrix).size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(elements(*matrix)[i], want[i]) << i;
    auto back = rt::make<render::ColorMatrixKeyframe>(matrix, 0, 0, 0, 0);
    back->setFromObject(rt::Dynamic());
    EXPECT_EQ(textOf(*back), "COLORMATRIX 0 [0.5,1,1,0.8]");
    // No alpha: every channel reads 0, whatever the diagonal holds.
    matrix->_set(15, 0);
    back->setFromObject(rt::Dynamic());
    EXPECT_EQ(textOf(*back), "COLORMATRIX 0 [0,0,0,0]");

    auto color = rt::make<Color>(0.1, 0.2, 0.3, 0.4);
    auto mod = rt::make<render::ColorModKeyframe>(color);
    mod->setFromObject(rt::Dynamic(rt::make<Point>()));
    EXPECT_EQ(textOf(*mod), "COLORMOD 0 [0.1,0.2,0.3,0.4]");
    rt::Ref<Keyframe> half = mod->interp(rt::make<render::ColorModKeyframe>(color, 1, 1, 1, 1).get(), 0.5);
    half->apply(rt::Dynamic());
    EXPECT_DOUBLE_EQ(color->r, 0.55);
    EXPECT_DOUBLE_EQ(color->a, 0.7);

    // Without a colour only the value operations work.
    auto bare = rt::make<render::ColorModKeyframe>();
    EXPECT_EQ(errorOf([&] { bare->apply(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { bare->setFromObject(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { rt::make<render::ColorMatrixKeyframe>()->apply(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(textOf(*bare->copy(3)), "COLORMOD 3 [1,1,1,1]");
}

TEST_F(GameKeyframesTest, ModelKindsMoveScaleAndTintTheDrawnModel) {
    rt::Ref<Object> o = scaled();
    const rt::Dynamic obj(o);
    rt::make<render::ModelMoveKeyframe>(1, 2, 3)->apply(obj);
    EXPECT_EQ(elements(*o->modelTransform), (std::vector<double>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}));
    auto move = rt::make<render::ModelMoveKeyframe>();
    move->setFromObject(obj);
    EXPECT_EQ(textOf(*move), "MODEL_MOVE 0 [1,2,3]");

    auto scale = rt::make<render::ModelScaleKeyframe>(0, 0, 0);
    scale->setFromObject(obj);
    EXPECT_EQ(textOf(*scale), "SCALE 0 [1,1,1]");
    // Scaling rebuilds the matrix from the definition: the offset is the definition's again.
    rt::make<render::ModelScaleKeyframe>(2, 1, 0.5)->apply(obj);
    EXPECT_EQ(elements(*o->modelTransform), (std::vector<double>{4, 0, 0, 0, 0, 3, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1}));
    scale->setFromObject(obj);
    EXPECT_EQ(textOf(*scale), "SCALE 0 [2,1,0.5]");
    // A definition with 0 on its diagonal gives that axis no factor: it reads as 1.
    rt::Ref<Object> flat = scaled();
    rt::readMember(rt::Dynamic(flat), "info", false).as<ObjectInfo>()->modelTransform->_set(5, 0);
    flat->modelTransform->_set(0, 6);
    scale->setFromObject(rt::Dynamic(flat));
    EXPECT_EQ(textOf(*scale), "SCALE 0 [3,1,1]");

    rt::make<render::ModelTintKeyframe>(0.5, 0.25, 1, 1)->apply(obj);
    auto tint = rt::make<render::ModelTintKeyframe>(0, 0, 0, 0);
    tint->setFromObject(obj);
    EXPECT_EQ(textOf(*tint), "TINT 0 [0.5,0.25,1,1]");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    rt::make<render::ModelTintKeyframe>(nan, 1, 1, 1)->apply(obj);
    EXPECT_TRUE(std::isnan(o->tint_->r));

    // Only world objects: a display sprite is another class, none is none.
    const rt::Dynamic sprite(rt::make<quonda::lerp::LerpSprite>());
    for (const char* cls : {"render.ModelMoveKeyframe", "render.ModelScaleKeyframe", "render.ModelTintKeyframe",
                            "render.ToolMoveKeyframe", "render.ToolScaleKeyframe", "world.MoveKeyframe",
                            "world.RotateKeyframe", "world.EyeRotateKeyframe"}) {
        rt::Ref<Keyframe> k = byName(cls);
        EXPECT_EQ(errorOf([&] { k->apply(sprite); }), "Invalid Cast") << cls;
        EXPECT_EQ(errorOf([&] { k->setFromObject(sprite); }), "Invalid Cast") << cls;
        EXPECT_EQ(errorOf([&] { k->apply(rt::Dynamic()); }), "Null Object Reference") << cls;
    }
}

TEST_F(GameKeyframesTest, ToolKindsShiftAndScaleTheHeldTool) {
    auto own = rt::make<Mat4>(rt::make<quonda::renderer::ElementArray>(
        std::vector<double>{0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 1, 1, 1, 1}));
    rt::Ref<Object> o = holding(own);
    const rt::Dynamic obj(o);
    o->toolTransform->_set(1, 9);  // a move keeps everything but the translation
    rt::make<render::ToolMoveKeyframe>(4, 5, 6)->apply(obj);
    EXPECT_EQ(elements(*o->toolTransform), (std::vector<double>{1, 9, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}));
    // A scale of one puts the base back whole, translation included.
    rt::make<render::ToolScaleKeyframe>(1, 1, 1)->apply(obj);
    EXPECT_EQ(elements(*o->toolTransform), elements(*own));
    rt::make<render::ToolScaleKeyframe>(2, 3, 4)->apply(obj);
    auto back = rt::make<render::ToolScaleKeyframe>();
    back->setFromObject(obj);
    EXPECT_EQ(textOf(*back), "TOOL_SCALE 0 [2,3,4]");

    // Without a transform of its own the tool is measured against the definition's.
    rt::Ref<Object> plain = holding(nullptr);
    rt::make<render::ToolScaleKeyframe>(0.5, 1, 1)->apply(rt::Dynamic(plain));
    EXPECT_EQ(plain->toolTransform->_get(0), 1);
    EXPECT_EQ(plain->toolTransform->_get(12), 5);

    // A base turned a quarter has a 0 on its diagonal: the factor there stays 1.
    auto turned = rt::make<Mat4>(
        rt::make<quonda::renderer::ElementArray>(std::vector<double>{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    rt::Ref<Object> quarter = holding(turned);
    quarter->toolTransform->copy(turned.get());
    back->setFromObject(rt::Dynamic(quarter));
    EXPECT_EQ(textOf(*back), "TOOL_SCALE 0 [1,1,1]");

    // Without a tool: the move keeps its translation but recomputes nothing; the scale
    // changes nothing.
    rt::Ref<Object> empty = scaled();
    empty->toolTransform = rt::make<Mat4>();
    EXPECT_EQ(errorOf([&] { rt::make<render::ToolMoveKeyframe>(1, 2, 3)->apply(rt::Dynamic(empty)); }),
              "Null Object Reference");
    EXPECT_EQ(empty->toolTransform->_get(13), 2);
    EXPECT_EQ(errorOf([&] { rt::make<render::ToolScaleKeyframe>(2, 2, 2)->apply(rt::Dynamic(empty)); }),
              "Null Object Reference");
    EXPECT_EQ(empty->toolTransform->_get(0), 1);
}

// A tool linked to the view is recomputed with the view transforms only, any other with the
// ordinary transforms only; both tool kinds make that choice.
TEST_F(GameKeyframesTest, ToolKindsRecomputeOnlyTheToolsOwnTransforms) {
    auto model = [](bool linkView) {
        auto ref = rt::make<ModelInfo>(rt::String("m"));
        ref->linkView = linkView;
        auto m = rt::make<quonda::voxels::world::Model>();
        m->info = rt::Dynamic(ref);
        m->transform = rt::make<Mat4>();
        m->transform->_set(3, 123);  // recomputing overwrites it
        return m;
    };
    for (bool linked : {false, true}) {
        for (rt::Ref<Keyframe> k : {rt::Ref<Keyframe>(rt::make<render::ToolMoveKeyframe>(1, 0, 0)),
                                    rt::Ref<Keyframe>(rt::make<render::ToolScaleKeyframe>(2, 1, 1))}) {
            rt::Ref<Object> o = holding(nullptr, linked);
            auto view = model(true), plain = model(false);
            o->models = rt::makeArray({rt::Dynamic(view), rt::Dynamic(plain)});
            k->apply(rt::Dynamic(o));
            EXPECT_EQ(view->transform->_get(3) != 123, linked) << textOf(*k);
            EXPECT_EQ(plain->transform->_get(3) != 123, !linked) << textOf(*k);
        }
    }
}

TEST_F(GameKeyframesTest, WorldKindsMoveAndTurnBodyAndEye) {
    rt::Ref<Object> o = make(objectDef("crate", box()));
    const rt::Dynamic obj(o);
    rt::make<MoveKeyframe>(1, 2, 3)->apply(obj);
    auto move = rt::make<MoveKeyframe>();
    move->setFromObject(obj);
    EXPECT_EQ(textOf(*move), "MOVE 0 [1,2,3]");

    rt::make<RotateKeyframe>(0.3, 0.2, 0.1)->apply(obj);
    auto rot = rt::make<RotateKeyframe>();
    rot->setFromObject(obj);
    EXPECT_NEAR(rot->x, 0.3, 1e-12);
    EXPECT_NEAR(rot->y, 0.2, 1e-12);
    EXPECT_NEAR(rot->z, 0.1, 1e-12);
    // Straight up the Y axis the limit angle is a hair below a right angle.
    rt::make<RotateKeyframe>(0, 1.5707963267948966, 0)->apply(obj);
    rot->setFromObject(obj);
    if (o->body->getRotation()->e02 >= 1) {
        EXPECT_EQ(rot->y, 1.570796326794895);
    }

    std::vector<std::string> turns;
    o->addEventListener(rt::String("eye_rotate"), rt::makeFunction([&](rt::Args) {
                            turns.push_back("eye");
                            return rt::Dynamic();
                        }));
    rt::make<EyeRotateKeyframe>(0.25, 0, -0.5)->apply(obj);
    auto eye = rt::make<EyeRotateKeyframe>();
    eye->setFromObject(obj);
    EXPECT_NEAR(eye->x, 0.25, 1e-12);
    EXPECT_NEAR(eye->z, -0.5, 1e-12);
    EXPECT_EQ(turns.size(), 1u);
}

TEST_F(GameKeyframesTest, LookToTurnsItsCameraBetweenLooks) {
    auto m = rt::make<Mat4>();
    int updates = 0;
    auto camera = rt::make<world::Mat4LookTo>(m, 1.0, rt::makeFunction([&](rt::Args) {
                                                  ++updates;
                                                  return rt::Dynamic();
                                              }));
    auto target = rt::make<ui::LookToKeyframe>(rt::Dynamic(camera), rt::make<Point>(1, 2, 3), rt::make<Point>(4, 2, 3));
    target->apply(rt::Dynamic());
    EXPECT_EQ(updates, 1);
    EXPECT_NEAR(m->_get(1), -1, 1e-12);
    EXPECT_NEAR(m->_get(4), 1, 1e-12);
    EXPECT_NEAR(m->_get(10), 1, 1e-12);
    EXPECT_EQ(m->_get(12), 1);

    // The start of a tween: fresh points copied from the target, then the camera's look,
    // with the target point as far out as the target keyframe's points are apart.
    auto start = rt::make<ui::LookToKeyframe>();
    start->set(target.get());
    EXPECT_NE(start->from.get(), target->from.get());
    start->setFromObject(rt::Dynamic());
    EXPECT_EQ(start->from->toString().str(), "[1,2,3,1]");
    EXPECT_EQ(start->to->toString().str(), "[4,2,3,1]");

    auto other =
        rt::make<ui::LookToKeyframe>(rt::Dynamic(camera), rt::make<Point>(3, 4, 5, 2), rt::make<Point>(0, 0, 1));
    rt::Ref<Keyframe> mid = start->interp(other.get(), 0.5);
    EXPECT_EQ(textOf(*mid), "LOOKTO 0 [2,3,4,1]->[2,1,2,1]");
    EXPECT_EQ(textOf(*start->copy(4)), "LOOKTO 4 [1,2,3,1]->[4,2,3,1]");

    // A look with no direction (onto its own position, or straight down) leaves the matrix
    // as it was, and still tells the owner once.
    const std::vector<double> before = elements(*m);
    for (double tz : {2.0, -5.0}) {
        updates = 0;
        camera->lookTo(2, 2, 2, 2, 2, tz);
        EXPECT_EQ(elements(*m), before) << tz;
        EXPECT_EQ(updates, 1) << tz;
    }

    EXPECT_EQ(errorOf([&] { rt::make<ui::LookToKeyframe>()->apply(rt::Dynamic()); }), "Null Object Reference");
    auto pointless = rt::make<ui::LookToKeyframe>(rt::Dynamic(camera));
    EXPECT_EQ(errorOf([&] { pointless->apply(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { pointless->copy(1); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { start->set(rt::make<ui::ShakeKeyframe>().get()); }), "Invalid Cast");
}

// A count as a resource display runs it: the start takes the number on show, each blend
// lands on a whole number (halves up), and applying shows it with separators.
TEST_F(GameKeyframesTest, ResourceCountShowsRoundedWholeNumbers) {
    struct Case {
        int32_t from, to;
        double t;
        int32_t shown;
    };
    for (const Case& c :
         {Case{0, 10, 0.25, 3}, Case{0, 10, 0.5, 5}, Case{0, 10, 1, 10}, Case{10, 0, 0.25, 8}, Case{10, 0, 0.75, 3}}) {
        rt::Ref<Keyframe> k =
            rt::make<ui::ResourceKeyframe>(c.from)->interp(rt::make<ui::ResourceKeyframe>(c.to).get(), c.t);
        EXPECT_EQ(static_cast<ui::ResourceKeyframe&>(*k).value, c.shown) << c.from << "->" << c.to << " " << c.t;
        EXPECT_EQ(k->getFrame(), 0);
    }
    auto shown = rt::make<ui::Resource>(nullptr, nullptr, 50, 0xFFFFFF, 1, 16, false);
    const rt::Dynamic d(shown);
    shown->current = 1200;
    auto start = rt::make<ui::ResourceKeyframe>(5);
    start->setFromObject(d);
    EXPECT_EQ(start->value, 1200);
    rt::make<ui::ResourceKeyframe>(1234567)->apply(d);
    EXPECT_EQ(shown->current, 1234567);
    EXPECT_EQ(shown->text->get().asString().str(), "1,234,567");
    // The same number again leaves a text changed by other means alone.
    shown->text->set(rt::Dynamic(rt::String("edited")));
    rt::make<ui::ResourceKeyframe>(1234567)->apply(d);
    EXPECT_EQ(shown->text->get().asString().str(), "edited");

    EXPECT_EQ(textOf(*start->copy(12)), "ResourceKeyframe");
    EXPECT_EQ(start->copy(12)->getFrame(), 12);
    EXPECT_EQ(saved(*start), std::vector<std::string>{});
    EXPECT_EQ(errorOf([&] { start->apply(rt::Dynamic(rt::make<Point>())); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { start->setFromObject(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(start->value, 1200);
    ASSERT_NE(rt::ClassRegistry::find("ui._Resource.ResourceKeyframe"), nullptr);
}

class ScreenShakeTest : public GameKeyframesTest {
protected:
    void SetUp() override {
        GameKeyframesTest::SetUp();
        screen = rt::make<ui::GameScreen>(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), 0);
        // The screen's view layer carries the shake.
        sprite = rt::Ref<quonda::lerp::LerpSprite>(dynamic_cast<quonda::lerp::LerpSprite*>(screen->viewLayer()));
        screen->set_offsetZ(2);
    }
    void TearDown() override {
        sprite = nullptr;
        screen = nullptr;
        GameKeyframesTest::TearDown();
    }
    // The offsets the screen goes through, one per frame, while the shake runs.
    std::vector<double> run(double frames) {
        std::vector<double> out;
        for (int i = 0; i < frames && sprite->tracks; ++i) {
            rt::Ref<quonda::lerp::LerpTracks> t = sprite->tracks;
            t->advanceFrame(rt::Dynamic(sprite), 1);
            if (t->isEmpty()) sprite->tracks = nullptr;
            out.push_back(screen->offsetZ);
        }
        return out;
    }
    rt::Ref<ui::GameScreen> screen;
    rt::Ref<quonda::lerp::LerpSprite> sprite;
};

TEST_F(ScreenShakeTest, ShakeSwingsTheCameraAndSettlesWhereItWas) {
    int done = 0;
    screen->shake(1, 0.5, 10, rt::makeFunction([&](rt::Args) {
                      ++done;
                      return rt::Dynamic();
                  }));
    std::vector<double> path = run(10);
    ASSERT_EQ(path.size(), 10u);
    EXPECT_NEAR(path[4], 2.5, 1e-12);  // half way in time is half way in the easing
    EXPECT_EQ(path.back(), 2);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(sprite->tracks);

    struct Case {
        bool absolute;
        bool above, below;
    };
    for (const Case& c : {Case{false, true, true}, Case{true, true, false}}) {
        screen->shake(2, 0.5, 20, rt::Dynamic(), c.absolute);
        path = run(20);
        bool above = false, below = false;
        for (double v : path) above |= v > 2 + 1e-9, below |= v < 2 - 1e-9;
        EXPECT_EQ(above, c.above) << c.absolute;
        EXPECT_EQ(below, c.below) << c.absolute;
        EXPECT_EQ(screen->offsetZ, 2);
    }
}

TEST_F(ScreenShakeTest, ShakeNeedsATweenedSpriteAndAScreen) {
    // The first child must be a tweened sprite.
    screen->addChildAt(rt::make<quonda::display::DisplayObjectContainer>().get(), 0);
    EXPECT_EQ(errorOf([&] { screen->shake(1, 1, 10); }), "Invalid Cast");
    EXPECT_EQ(screen->offsetZ, 2);

    // The offset never sits closer to 0 than 0.01.
    for (double v : {0.0, 0.001, -0.005}) EXPECT_EQ(screen->set_offsetZ(v), 0.01) << v;
    EXPECT_EQ(screen->set_offsetZ(-0.5), -0.5);

    auto k = rt::make<ui::ShakeKeyframe>(1, 0, 0);
    auto loose = rt::make<quonda::lerp::LerpSprite>();
    k->apply(rt::Dynamic(loose));  // no amplitude: nothing asked of the sprite's place
    k->dz = 1;
    EXPECT_EQ(errorOf([&] { k->apply(rt::Dynamic(loose)); }), "Null Object Reference");
    EXPECT_EQ(errorOf([&] { k->setFromObject(rt::Dynamic(loose)); }), "Null Object Reference");
    EXPECT_EQ(k->ct, 0);
    auto elsewhere = rt::make<quonda::display::DisplayObjectContainer>();
    elsewhere->addChild(loose.get());
    EXPECT_EQ(errorOf([&] { k->apply(rt::Dynamic(loose)); }), "Invalid Cast");
    EXPECT_EQ(errorOf([&] { k->apply(rt::Dynamic(rt::make<Point>())); }), "Invalid Cast");
}

}  // namespace
}  // namespace world::testing
