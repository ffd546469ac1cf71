// Main: the game's own global names for scripts, set after the engine's and the
// application base's. Scripts reach everything here by name, so the names and their order
// are fixed.

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/Main.h"
#include "physics/Mat3.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Vec3.h"
#include "quonda/common/Bitmask.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/NameGenerator.h"
#include "quonda/common/Node.h"
#include "quonda/common/Node3D.h"
#include "quonda/common/Noise.h"
#include "quonda/common/Random.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/MutableMutable.h"
#include "quonda/common/mutable/MutableTemplate.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Focusable.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/ColorKeyframe.h"
#include "quonda/lerp/keyframe/DarkenKeyframe.h"
#include "quonda/lerp/keyframe/NullKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/lerp/keyframe/YKeyframe.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/ui/StringTooltip.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Model.h"
#include "render/AreaRenderer.h"
#include "render/Bloom.h"
#include "render/ColorMatrixKeyframe.h"
#include "render/ColorModKeyframe.h"
#include "render/LightManager.h"
#include "render/MatrixMoveKeyframe.h"
#include "render/MatrixScaleKeyframe.h"
#include "render/ModelTintKeyframe.h"
#include "render/MyChunkRenderer.h"
#include "render/PointLight.h"
#include "render/RenderableOverlay.h"
#include "render/SpotLight.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/IntMap.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/LookToKeyframe.h"
#include "ui/PauseWindow.h"
#include "world/area/Area.h"
#include "world/ground/Generate.h"
#include "world/ground/GroundWord.h"
#include "world/info/BaseInfo.h"
#include "world/info/BaseObjectInfo.h"
#include "world/info/Icon.h"
#include "world/info/MaterialInfo.h"
#include "world/info/ModelInfo.h"
#include "world/items/Action.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/objects/BaseObject.h"
#include "world/objects/EyeRotateKeyframe.h"
#include "world/objects/Mat4LookTo.h"
#include "world/objects/MoveKeyframe.h"
#include "world/objects/Object.h"
#include "world/objects/RotateKeyframe.h"
#include "world/state/GameState.h"

namespace game {

namespace {

// Where a name's value comes from: fixed when the table is made, or read at every map.
enum class NameSource { Fixed, GameScreens, BloomFilter };

// One row of the table. For a Fixed row, value is what the script gets; for the other two sources
// it stays null and addGameVars reads the current value from its owner instead.
struct GameName {
    rt::String name;
    NameSource source;
    rt::Dynamic value;
};

// The function bodies below read their arguments through this instead of indexing a, so a call
// with fewer arguments than the body looks at goes through rt::argOr and not past the end of the
// span.
rt::Dynamic gameArg(rt::Args a, size_t i) {
    return rt::argOr(a, i);
}

// Converts with the runtime's own argument conversion, so a native body treats a script number in
// the same way as the other converted arguments.
int32_t gameIntArg(rt::Args a, size_t i) {
    return rt::argToInt(rt::argOr(a, i));
}

// Wraps a native body as a script function value. The arity is only handed to the runtime; the
// body still gets the argument span itself, which is why makeBounds and makeMatrix below cut
// theirs to length.
rt::Dynamic gameFn(std::function<rt::Dynamic(rt::Args)> body, int arity) {
    return rt::makeFunction(std::move(body), arity);
}

using ClassOf = const rt::ClassInfo* (*)();

// A static of another class, called through its script binding with the script's
// arguments, converted as a script call converts them: null while that class is not
// registered, its own errors once it is.
// By name: the helper of the script globals below, each the class's own script binding.
rt::Dynamic forwardStatic(ClassOf classOf, const char* member, int arity) {
    // The lambda keeps the pointer member, not a copy of the text, so the name must outlive the
    // function. The callers in this table pass string literals, which live as long as the program.
    return gameFn(
        [classOf, member](rt::Args a) {
            // The class is looked up at each call and not when the table is made. A forwarded name
            // therefore starts to work once its class is registered, even if the table was built
            // before that.
            const rt::ClassInfo* c = classOf();
            if (!c) return rt::Dynamic();
            // By name: the script binding is the member, with its own argument conversion.
            return rt::callMethod(c->classValue(), member, a);
        },
        arity);
}

// A new instance of a class, made as a script makes one; null while the class is not
// registered.
rt::Dynamic construct(const rt::ClassInfo* c, rt::Args a) {
    // The class is the caller's to look up. The make... functions do so inside their bodies, at
    // call time, so they do not depend on the class being registered when the table is built.
    return c ? rt::createInstance(c, a) : rt::Dynamic();
}

rt::Ref<Main> runningMain() {
    // The cast gives null both when there is no application and when the running one is not a
    // Main, so callers must test the result. The pointer is wrapped in a new Ref before the
    // temporary returned by getInstance ends.
    return rt::Ref<Main>(dynamic_cast<Main*>(quonda::app::Application::getInstance().get()));
}

// The definition lookup of the get... names: a non-empty id without a definition is traced
// by the registry and sets the error flag.
rt::Dynamic definition(const char* kind, rt::Args a) {
    // An id that is not a string, null included, returns null before the registry is asked, so it
    // leaves no trace and no error flag. A string goes to the registry even when it is empty.
    const rt::Dynamic id = gameArg(a, 0);
    if (!id.isString()) return rt::Dynamic();
    return rt::Dynamic(world::BaseInfo::get(rt::String(kind), id.asString()));
}

// Binds one kind of definition to a function of one argument: lookupFn("light") gives a function
// that answers an id with definition("light", id). The kind is kept as a pointer, so it must be a
// literal or live as long.
rt::Dynamic lookupFn(const char* kind) {
    return gameFn([kind](rt::Args a) { return definition(kind, a); }, 1);
}

// Looks the item up as getItem does, then has the definition create it. An unknown id comes back
// as null, while a definition found under "item" that is not an ItemInfo is a cast error.
rt::Dynamic makeItem(rt::Args a) {
    rt::Dynamic found = definition("item", a);
    if (found.isNull()) return found;
    auto* info = found.as<world::ItemInfo>();
    if (!info) rt::invalidCast();
    // A null count means one item. Other values are converted and passed on, so an explicit 0
    // reaches create as 0 and is not turned into 1.
    const rt::Dynamic count = gameArg(a, 1);
    return rt::Dynamic(info->create(count.isNull() ? 1 : rt::argToInt(count)));
}

// ---- the ground word ----------------------------------------------------------------------

rt::Dynamic groundWordFns(const char* which);

// Reduces a vector to one of four directions by its longer axis: 0 is +x, 1 is +y, 2 is -x and 3
// is -y. For x 3 and y -2 the x axis wins and the result is 0. A tie goes to the y axis, so x 2
// and y -2 give 3, and the zero vector also gives 3 because y is not above 0.
rt::Dynamic getDirFromFacing(rt::Args a) {
    const rt::Dynamic v = gameArg(a, 0);
    // By name: a script may pass any object with x and y.
    const double x = rt::argToNumber(rt::readMember(v, "x", true));
    const double y = rt::argToNumber(rt::readMember(v, "y", true));
    if (std::fabs(x) <= std::fabs(y)) return rt::Dynamic(y > 0 ? 1 : 3);
    return rt::Dynamic(x > 0 ? 0 : 2);
}

// ---- the table ------------------------------------------------------------------------------

std::vector<GameName> makeGameNames() {
    // Rows are kept in the order they are added here, and addGameVars walks them in that order, so
    // moving an entry changes the order in which scripts' maps are filled.
    std::vector<GameName> t;
    // The lambdas below hold t and one another by reference, so they may be used only while this
    // function runs. Function values that go into the table must not capture them.
    auto add = [&t](const char* name, rt::Dynamic v) {
        t.push_back({rt::String(name), NameSource::Fixed, std::move(v)});
    };
    // The class value is taken now and stored. Since the table is built once, a class that is not
    // registered by then stays null under its name for the rest of the run, unlike the forwarded
    // statics, which look again at each call.
    auto cls = [&add](const char* name, const rt::ClassInfo* c) { add(name, c ? c->classValue() : rt::Dynamic()); };
    auto num = [&add](const char* name, int32_t v) { add(name, rt::Dynamic(v)); };
    // The script name and the member name are separate because some differ: makeObject calls
    // makeTexturedObject and vec3 calls getTmpVec3. Renaming the member in Main's binding means
    // changing the second string, not the first.
    auto mainStatic = [&add](const char* name, const char* member, int arity) {
        // By name: a script global that forwards to the class's own script binding.
        add(name, forwardStatic(&game::Main::staticClassInfo, member, arity));
    };

    cls("GameState", world::GameState::staticClassInfo());
    cls("Action", world::Action::staticClassInfo());
    cls("BaseInfo", world::BaseInfo::staticClassInfo());
    // By name: a script global that forwards to the class's own script binding.
    add("spawnItem", forwardStatic(&world::ItemInfo::staticClassInfo, "spawn", 5));
    add("getStructure", lookupFn("structure"));
    add("getObject", lookupFn("object"));
    mainStatic("resetAll", "resetAll", 0);
    add("getLight", lookupFn("light"));
    add("getCharacter", lookupFn("character"));
    num("CHUNK_SIZE", 16);
    // The counters here and in modelsRendered are exposed as functions because a plain entry would
    // freeze the number they had when the table was built.
    add("chunksRendered", gameFn([](rt::Args) { return rt::Dynamic(quonda::voxels::world::Chunk::render_ct); }, 0));
    add("modelsRendered", gameFn([](rt::Args) { return rt::Dynamic(render::MyChunkRenderer::models); }, 0));
    cls("Material", quonda::voxels::world::Material::staticClassInfo());
    cls("Area", world::Area::staticClassInfo());
    // Null when no Main is running, so the name can be called in a process that loads the data
    // without the game.
    add("getLocalState", gameFn(
                             [](rt::Args) {
                                 rt::Ref<Main> app = runningMain();
                                 return app ? app->getLocalState() : rt::Dynamic();
                             },
                             0));
    cls("LookToKeyframe", ui::LookToKeyframe::staticClassInfo());
    cls("PointLight", render::PointLight::staticClassInfo());
    cls("SpotLight", render::SpotLight::staticClassInfo());
    cls("Point", quonda::renderer::Point::staticClassInfo());
    // Calls the native function directly with three converted numbers, whereas fBm below goes
    // through the script binding of the same class and leaves the conversion to it.
    add("noise",
        gameFn(
            [](rt::Args a) {
                return rt::Dynamic(quonda::common::Noise::noise(
                    rt::argToNumber(gameArg(a, 0)), rt::argToNumber(gameArg(a, 1)), rt::argToNumber(gameArg(a, 2))));
            },
            3));
    // By name: a script global that forwards to the class's own script binding.
    add("fBm", forwardStatic(&quonda::common::Noise::staticClassInfo, "fBm", 6));
    add("getParticles", forwardStatic(&quonda::particles::ParticleInfo::staticClassInfo, "get", 1));
    add("hasParticles", forwardStatic(&quonda::particles::ParticleInfo::staticClassInfo, "exists", 1));
    cls("MaterialInfo", world::MaterialInfo::staticClassInfo());
    add("getItem", lookupFn("item"));
    add("makeItem", gameFn(makeItem, 2));
    cls("Color", quonda::renderer::Color::staticClassInfo());
    cls("ColorMatrix", quonda::renderer::ColorMatrix::staticClassInfo());
    // Main::images is read at each call, so the images may be loaded after the table is made.
    // Before that, or for a name that is not a string, the result is null. getModel follows the
    // same pattern.
    add("getImage", gameFn(
                        [](rt::Args a) {
                            const rt::Dynamic name = gameArg(a, 0);
                            return Main::images && name.isString() ? Main::images->get(name.asString()) : rt::Dynamic();
                        },
                        1));
    add("getModel", gameFn(
                        [](rt::Args a) {
                            const rt::Dynamic name = gameArg(a, 0);
                            return Main::models && name.isString() ? Main::models->get(name.asString()) : rt::Dynamic();
                        },
                        1));
    cls("Model", quonda::voxels::world::Model::staticClassInfo());
    mainStatic("makeObject", "makeTexturedObject", 5);
    mainStatic("getPrimitive", "getPrimitive", 1);
    cls("RotateKeyframe", world::RotateKeyframe::staticClassInfo());
    cls("EyeRotateKeyframe", world::EyeRotateKeyframe::staticClassInfo());
    // Taken from GroundWord and not written as numbers, so scripts that test a ground word use the
    // same values as the native code when the layout changes.
    num("SPLITTER", world::GroundWord::SPLITTER);
    num("BELT", world::GroundWord::BELT);
    num("CABLE", world::GroundWord::CABLE);
    num("POWSTRUC", world::GroundWord::POWSTRUC);
    num("DRAIN", world::GroundWord::DRAIN);
    num("SWITCH", world::GroundWord::SWITCH);
    num("POWERED", world::GroundWord::POWERED);
    cls("MoveKeyframe", world::MoveKeyframe::staticClassInfo());
    num("LADDER", world::GroundWord::LADDER);
    num("LADDER_L", world::GroundWord::LADDER_L);
    num("LADDER_R", world::GroundWord::LADDER_R);
    num("LADDER_U", world::GroundWord::LADDER_U);
    num("LADDER_D", world::GroundWord::LADDER_D);
    add("getWaterLevel", groundWordFns("getWaterLevel"));
    add("setWaterLevel", groundWordFns("setWaterLevel"));
    // The three FLAG_ values share no bits. 1 and 2 are single bits, while 252 is 4 + 8 + 16 + 32
    // + 64 + 128, so a non-zero AND with it says that at least one of six bits is set, not that
    // they all are.
    num("FLAG_BLOCK", 1);
    num("FLAG_OPAQUE", 252);
    num("FLAG_VISIBLE", 2);
    cls("ModelScaleKeyframe", render::ModelScaleKeyframe::staticClassInfo());
    cls("ObjectEvent", quonda::event::ObjectEvent::staticClassInfo());
    add("Infinity", rt::Dynamic(std::numeric_limits<double>::infinity()));
    add("PI", rt::Dynamic(3.141592653589793));
    cls("Generate", world::Generate::staticClassInfo());
    add("getDir", groundWordFns("getDir"));
    add("setDir", groundWordFns("setDir"));
    add("getDirFromFacing", gameFn(getDirFromFacing, 1));
    add("oppositeDir", groundWordFns("oppositeDir"));
    add("getLadderFlag", groundWordFns("getLadderFlag"));
    // These kinds are distinct powers of two and can be joined in one mask: PLAYER | ENEMY is 1 |
    // 8 = 9. STRUCTURE and BLUEPRINT, added further down, take the values 16 and 32 left free
    // here, so a new kind must start above WATER_BLOCK.
    num("PLAYER", 1);
    num("ITEM", 4);
    num("NPC", 2);
    num("ENEMY", 8);
    num("BUTTON", 64);
    num("PROJECTILE", 128);
    num("WORLD", 256);
    num("SELECTABLE", 512);
    num("WATER_BLOCK", 1024);
    cls("Basis", quonda::renderer::Basis::staticClassInfo());
    cls("Icon", world::Icon::staticClassInfo());
    // By name: a script global that forwards to the class's own script binding.
    add("getShapeAABB", forwardStatic(&world::BaseObjectInfo::staticClassInfo, "getShapeAABB", 2));
    num("STRUCTURE", 16);
    num("BLUEPRINT", 32);
    cls("NameGenerator", quonda::common::NameGenerator::staticClassInfo());
    cls("MutableMutable", quonda::common::mutable_::MutableMutable::staticClassInfo());
    mainStatic("reversePath", "reversePath", 1);
    // Passes on the whole argument span, where makeBounds and makeMatrix first cut it to the
    // length they take.
    add("makeLerpable",
        gameFn([](rt::Args a) { return construct(quonda::lerp::LerpSprite::staticClassInfo(), a); }, 1));
    // Arguments after the sixth are dropped before the constructor sees them. With fewer than six
    // the span is passed as it is, since first must not be asked for more than a.size() elements.
    add("makeBounds", gameFn(
                          [](rt::Args a) {
                              return construct(quonda::common::Bounds3D_Float::staticClassInfo(),
                                               a.first(std::min<size_t>(a.size(), 6)));
                          },
                          6));
    add("makeMatrix", gameFn(
                          [](rt::Args a) {
                              return construct(quonda::renderer::Mat4::staticClassInfo(),
                                               a.first(std::min<size_t>(a.size(), 1)));
                          },
                          1));
    // The side bits match the side numbers that follow: RAMP_x is 1 shifted left by x. LEFT is 2
    // and RAMP_LEFT is 1 << 2 = 4; FRONT is 5 and RAMP_FRONT is 32. RAMP_INNER, 64, lies above the
    // six sides. Change the two sets together.
    num("RAMP_INNER", 64);
    num("RAMP_BOTTOM", 1);
    num("RAMP_TOP", 2);
    num("RAMP_LEFT", 4);
    num("RAMP_RIGHT", 8);
    num("RAMP_BACK", 16);
    num("RAMP_FRONT", 32);
    // Plain numbers from 0 to 5 and not bits, so they can't be joined with OR: TOP | LEFT is 3,
    // which is RIGHT.
    num("BOTTOM", 0);
    num("TOP", 1);
    num("LEFT", 2);
    cls("ModelTintKeyframe", render::ModelTintKeyframe::staticClassInfo());
    num("RIGHT", 3);
    num("BACK", 4);
    num("FRONT", 5);
    mainStatic("playSoundAt", "playSoundAt", 6);
    // By name: a script global that forwards to the class's own script binding.
    add("getNamedTexture", forwardStatic(&quonda::voxels::world::Materials::staticClassInfo, "getNamedTexture", 1));
    // The map is fetched at each call, so textures registered after the table was made are found.
    // Null while there is no map.
    add("textureToImages", gameFn(
                               [](rt::Args a) {
                                   rt::Ref<rt::IntMap> textures = quonda::voxels::world::Materials::textures();
                                   return textures ? textures->get(gameIntArg(a, 0)) : rt::Dynamic();
                               },
                               1));
    // By name: a script global that forwards to the class's own script binding.
    add("getFont", forwardStatic(&quonda::common::FontManager::staticClassInfo, "get", 1));
    cls("Vec3", physics::Vec3::staticClassInfo());
    cls("Mat3", physics::Mat3::staticClassInfo());
    mainStatic("vec3", "getTmpVec3", 3);
    cls("NullKeyframe", quonda::lerp::keyframe::NullKeyframe::staticClassInfo());
    cls("Bitmask", quonda::common::Bitmask::staticClassInfo());
    // The cast fixes the value as a 32-bit integer, as num's parameter does for the other numbers.
    add("BODY_DYNAMIC", rt::Dynamic(int32_t(physics::RigidBodyConfig::DYNAMIC)));
    add("BODY_STATIC", rt::Dynamic(int32_t(physics::RigidBodyConfig::STATIC)));
    // By name: a script global that forwards to the class's own script binding.
    add("getAngle", forwardStatic(&quonda::common::Utils::staticClassInfo, "getAngle", 2));
    add("getScreenForPlayer", gameFn([](rt::Args a) { return Main::getScreenForPlayer(gameArg(a, 0)); }, 1));
    // Needs the running Main, because it calls a method on the instance, and gives null without
    // one. getScreenForPlayer above is called on the class and needs no such test.
    add("getPlayerForScreen", gameFn(
                                  [](rt::Args a) {
                                      rt::Ref<Main> app = runningMain();
                                      return app ? app->getPlayerForScreen(gameArg(a, 0)) : rt::Dynamic();
                                  },
                                  1));
    cls("Node", quonda::common::Node::staticClassInfo());
    cls("Node3D", quonda::common::Node3D::staticClassInfo());
    // By name: a script global that forwards to the class's own script binding.
    add("onGround", forwardStatic(&world::BaseObject::staticClassInfo, "_onGround", 2));
    // One function for two counters: a true argument reads the spot lights, a false one the point
    // lights.
    add("lightsRendered", gameFn(
                              [](rt::Args a) {
                                  return rt::Dynamic(rt::argToBool(gameArg(a, 0)) ? render::LightManager::spot_lights
                                                                                  : render::LightManager::point_lights);
                              },
                              1));
    // Holds the place of the name in the order; the null is never handed out. bloom_filter further
    // down is entered in the same way.
    t.push_back({rt::String("game_screens"), NameSource::GameScreens, rt::Dynamic()});
    // Writes all four settings at every call, so a script that wants to change one must pass the
    // other three again. They are statics and so apply to the renderer as a whole, not to one
    // area.
    add("lineParams", gameFn(
                          [](rt::Args a) {
                              render::AreaRenderer::linesMul = rt::argToNumber(gameArg(a, 0));
                              render::AreaRenderer::linesPow = rt::argToNumber(gameArg(a, 1));
                              render::AreaRenderer::linesFade = rt::argToNumber(gameArg(a, 2));
                              render::AreaRenderer::linesDepth = rt::argToNumber(gameArg(a, 3));
                              return rt::Dynamic();
                          },
                          4));
    mainStatic("makeIcon", "makeIcon", 2);
    mainStatic("removeIcon", "removeIcon", 1);
    // By name: a script global that forwards to the class's own script binding.
    add("renderIcon", forwardStatic(&render::AreaRenderer::staticClassInfo, "renderIcon", -1));
    cls("Camera", quonda::renderer::Camera::staticClassInfo());
    // Consecutive numbers to compare for equality, not flags: TYPE_NORMAL is 0 and would vanish in
    // a mask.
    num("TYPE_NORMAL", 0);
    num("TYPE_EMISSIVE", 1);
    num("TYPE_TRANSPARENT", 2);
    num("TYPE_INDICATOR", 3);
    // Returns a function and not a text: it builds a tooltip from the first argument and hands
    // back that tooltip's addInfo for the caller to use. A null tooltip is returned early, since
    // there would be nothing to read the member from.
    add("additionalString", gameFn(
                                [](rt::Args a) {
                                    const rt::Dynamic tip = construct(quonda::ui::StringTooltip::staticClassInfo(),
                                                                      a.first(std::min<size_t>(a.size(), 1)));
                                    // By name: the tooltip's bound addInfo, as a script reads it.
                                    return tip.isNull() ? tip : rt::readMember(tip, "addInfo", false);
                                },
                                1));
    cls("MutableTemplate", quonda::common::mutable_::MutableTemplate::staticClassInfo());
    mainStatic("getTextTemplate", "getTextTemplate", 2);
    cls("ModelInfo", world::ModelInfo::staticClassInfo());
    // The slot name is fixed, so repeated calls name the same slot. The script gets null whatever
    // doSave did.
    add("save", gameFn(
                    [](rt::Args a) {
                        ui::PauseWindow::doSave(gameArg(a, 0), rt::Dynamic(), rt::String("slot0"), false);
                        return rt::Dynamic();
                    },
                    1));
    cls("AlphaKeyframe", quonda::lerp::keyframe::AlphaKeyframe::staticClassInfo());
    cls("ColorKeyframe", quonda::lerp::keyframe::ColorKeyframe::staticClassInfo());
    cls("PositionKeyframe", quonda::lerp::keyframe::PositionKeyframe::staticClassInfo());
    cls("Mat4LookTo", world::Mat4LookTo::staticClassInfo());
    cls("ToolScaleKeyframe", render::ToolScaleKeyframe::staticClassInfo());
    cls("ToolMoveKeyframe", render::ToolMoveKeyframe::staticClassInfo());
    cls("ColorModKeyframe", render::ColorModKeyframe::staticClassInfo());
    cls("ModelMoveKeyframe", render::ModelMoveKeyframe::staticClassInfo());
    cls("ColorMatrixKeyframe", render::ColorMatrixKeyframe::staticClassInfo());
    t.push_back({rt::String("bloom_filter"), NameSource::BloomFilter, rt::Dynamic()});
    cls("YKeyframe", quonda::lerp::keyframe::YKeyframe::staticClassInfo());
    cls("DarkenKeyframe", quonda::lerp::keyframe::DarkenKeyframe::staticClassInfo());
    mainStatic("adjustPos", "adjustPos", 2);
    // Gives up the focus only if the focused element sits in the very container passed in,
    // compared by identity, so one window closing does not take the focus from another. The test
    // of wanted matters: without it a null argument would match a focused element that has no
    // container.
    add("loseFocus", gameFn(
                         [](rt::Args a) {
                             rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
                             if (!app || !app->focus) return rt::Dynamic();
                             auto* wanted = gameArg(a, 0).as<rt::RefObj>();
                             if (wanted && app->focus->getContainer().get() == wanted) app->setFocus(nullptr);
                             return rt::Dynamic();
                         },
                         1));
    cls("Inventory", world::Inventory::staticClassInfo());
    cls("Object", world::Object::staticClassInfo());
    add("createVariables",
        gameFn([](rt::Args) { return rt::Dynamic(quonda::eventscript::EventHandler::createVariables()); }, 0));
    // MODE is a static, so the choice outlasts the call and holds until something sets it again.
    add("setRenderMode", gameFn(
                             [](rt::Args a) {
                                 render::AreaRenderer::MODE = gameIntArg(a, 0);
                                 return rt::Dynamic();
                             },
                             1));
    cls("Random", quonda::common::Random::staticClassInfo());
    mainStatic("floatArrayGet", "floatArrayGet", 2);
    cls("RenderableOverlay", render::RenderableOverlay::staticClassInfo());
    return t;
}

// Chooses the body once, while the table is built, so calls do no string comparison. The last
// return takes whatever matched no test, so the spelling in makeGameNames must agree with the
// tests here. getLadderFlag(0) is 0x200 and getLadderFlag(3) is 0x1000; because of the mask, 32
// gives the same as 0.
rt::Dynamic groundWordFns(const char* which) {
    // Copied into a std::string so that == below compares the characters; on two const char
    // pointers it would compare addresses.
    const std::string w = which;
    using world::GroundWord;
    if (w == "getWaterLevel")
        return gameFn([](rt::Args a) { return rt::Dynamic(GroundWord::waterLevel(gameIntArg(a, 0))); }, 1);
    // The word travels as a number, so nothing is changed in place: the script gets the new word
    // back and has to store it itself. setDir works the same way.
    if (w == "setWaterLevel")
        return gameFn(
            [](rt::Args a) { return rt::Dynamic(GroundWord::withWaterLevel(gameIntArg(a, 0), gameIntArg(a, 1))); }, 2);
    if (w == "getDir") return gameFn([](rt::Args a) { return rt::Dynamic(GroundWord::dir(gameIntArg(a, 0))); }, 1);
    if (w == "setDir")
        return gameFn([](rt::Args a) { return rt::Dynamic(GroundWord::withDir(gameIntArg(a, 0), gameIntArg(a, 1))); },
                      2);
    if (w == "oppositeDir")
        return gameFn([](rt::Args a) { return rt::Dynamic(GroundWord::oppositeDir(gameIntArg(a, 0))); }, 1);
    // getLadderFlag: the first ladder bit shifted by the whole direction (in 32-bit wrapping
    // arithmetic), unlike the ground word's own helper, which keeps two bits of it.
    return gameFn(
        [](rt::Args a) { return rt::Dynamic(int32_t(uint32_t(0x200) << (uint32_t(gameIntArg(a, 0)) & 31u))); }, 1);
}

// Built on the first call and kept until the program ends, so the maps filled from it share the
// same function values. The classes should be registered before that first call, as the class
// entries are read only then.
const std::vector<GameName>& gameNames() {
    static const std::vector<GameName> table = makeGameNames();
    return table;
}

}  // namespace

// The base's names go in first, so where a game name repeats one of them, the game's value is the
// one set last.
void Main::additionalVars(const rt::Ref<rt::StringMap>& vars) {
    AdvApp::additionalVars(vars);
    addGameVars(vars);
}

void Main::addGameVars(const rt::Ref<rt::StringMap>& vars) {
    // Without a map there is nothing to fill, and returning here also avoids building the table
    // too early.
    if (!vars) return;
    for (const GameName& e : gameNames()) {
        switch (e.source) {
        case NameSource::Fixed: vars->set(e.name, e.value); break;
        // Read from the member for each map. If game_screens is replaced later, maps filled before
        // keep the old value.
        case NameSource::GameScreens: vars->set(e.name, rt::Dynamic(game_screens)); break;
        case NameSource::BloomFilter:
            // The game makes the transform at start-up; the data checker and tests that load
            // the data without starting the game get the same start-up transform here.
            if (!render::Bloom::transform) render::Bloom::init();
            // Must follow the init above, which sets the static that is read here.
            vars->set(e.name, rt::Dynamic(render::Bloom::transform));
            break;
        }
    }
}

void Main::reflectNames(rt::ClassBuilder<Main>& c) {
    // Binds the full version with the base's names; addGameVars is not bound here and is reached
    // through it.
    c.method("additionalVars", &Main::additionalVars);
}

}  // namespace game
