// The element kinds that load images and models: image, texture, model and setSpecular,
// and the mesh lookup that model builds use.
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/Main.h"
#include "quonda/common/AssetRecord.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/ui/XMLWindow.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/BreakBrick.h"
#include "render/Cylinder.h"
#include "render/QuadOverlay.h"
#include "render/Sphere.h"
#include "runtime/Builtin.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/info/ScriptScope.h"
#include "world/info/XmlRead.h"

namespace game {

using quonda::voxels::world::ObjectRenderable;
using quonda::voxels::world::TexturedObject;

// Turns image, texture, model and setSpecular elements into images, named textures and textured
// objects, and supplies the built-in primitive meshes. Loads finish through callbacks: the model
// and setSpecular kinds put what arrives into a shared record, count down, and do the real work
// when the count reaches zero. For a model, modelKind registers the XML view first, and buildModel
// later puts the finished object into Main::models. Its mesh comes from a file or from PRIMITIVES,
// which getPrimitive fills on its first call.
rt::Ref<rt::StringMap>& Main::PRIMITIVES = *new rt::Ref<rt::StringMap>();

namespace {

// A function of one value that stores it through set.
template <class F>
rt::Dynamic loadCompletion(F set) {
    // The function keeps its own copy of set, since a load may finish after the element kind that
    // started it has returned.
    return rt::makeFunction(
        [set](rt::Args a) {
            set(rt::argOr(a, 0));
            return rt::Dynamic();
        },
        1);
}

// What a model element waits for: its three images and its mesh.
struct ModelLoads {
    rt::String id;
    rt::Ref<quonda::eventscript::IXml> view;
    std::array<rt::Ref<platform::Image>, 3> images;  // colour, normal, emission
    rt::Ref<ObjectRenderable> mesh;
    // Three images and one mesh. The count is complete before any load starts, so one that
    // finishes at once only brings it from 4 to 3 and cannot start the build early. Another load
    // would need a higher count here.
    int32_t waiting = 4;
};

// The crop rectangle of a model's texture child, as windows read rectangles; an "eval"
// script may give any object with the four members.
std::array<double, 4> textureRect(const rt::Ref<platform::Xml>& e, const rt::Ref<rt::StringMap>& vars,
                                  const rt::Ref<script::Locals>& locals) {
    const rt::Dynamic r = quonda::ui::XMLWindow::makeRect(e, 1, vars, locals);
    rt::checkNotNull(r.asObject());
    // By name: the rectangle is made from the XML's script expressions, any object.
    return {rt::toNumber(rt::readMember(r, "x", true)), rt::toNumber(rt::readMember(r, "y", true)),
            rt::toNumber(rt::readMember(r, "width", true)), rt::toNumber(rt::readMember(r, "height", true))};
}

// Converts a rectangle in pixels into fractions of the colour image. On a 64 by 32 image, x 16, y
// 8, width 32 and height 16 become 0.25, 0.25, 0.5 and 0.5.
void cropTexture(TexturedObject& object, const platform::Image& colour, const std::array<double, 4>& r) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starts from the whole image, since the tests below skip members that were left open.
    if (!object.texCrop) object.texCrop = rt::make<quonda::renderer::Point>(0, 0, 1, 1);
    quonda::renderer::Point& crop = *object.texCrop;
    const double w = colour.get_width();
    const double h = colour.get_height();
    // Negative infinity marks an open x or y, and positive infinity an open width or height. Such
    // a member keeps the value already in the crop.
    if (r[0] != -inf) crop.x = r[0] / w;
    if (r[1] != -inf) crop.y = r[1] / h;
    if (r[2] != inf) crop.z = r[2] / w;
    if (r[3] != inf) crop.w = r[3] / h;
}

// Runs once the four loads have arrived. The order matters: the subset is cut before the object is
// made from the mesh, the object exists before the crop and the scripts, and it enters the table
// last, after they have run without throwing.
void buildModel(ModelLoads& m) {
    // Only the mesh is essential. Without it the entry in Main::models stays as it was, while the
    // view registered by modelKind remains available to child models.
    if (!m.mesh) {
        Main::traceLine("WARNING: Cannot load model " + m.id.str(), "model", __LINE__);
        return;
    }
    using quonda::eventscript::EventHandler;
    const rt::Ref<rt::StringMap> vars = quonda::data::ModHandler::vars;
    rt::Ref<script::Locals> locals = world::ScriptScope::makeLocals(vars, false);
    world::ScriptScope::setLocal(locals.get(), "xml", rt::Dynamic(m.view));
    quonda::eventscript::IXml& view = *m.view;
    if (view.exists(rt::String("subset"))) {
        const rt::Dynamic filter =
            EventHandler::executeOrThrow(view.getXmlForAttr(rt::String("subset")), rt::String("subset"), vars, locals);
        // The filter's result becomes a mask, and the subset replaces only this record's reference
        // to the mesh, which may have come from the cache or the primitive table.
        m.mesh = m.mesh->makeSubset(m.mesh->subsetMask(filter));
    }
    const std::array<rt::Ref<platform::Image>, 3> fallback{Main::black, Main::no_normal, Main::black};
    // An image that is absent or failed to load is filled in here, so a model with no texture
    // attributes still gets a full set of three.
    for (size_t i = 0; i < m.images.size(); ++i)
        if (!m.images[i]) m.images[i] = fallback[i];
    auto textures = rt::makeArray({rt::Dynamic(m.images[0]), rt::Dynamic(m.images[1]), rt::Dynamic(m.images[2])});
    // Mipmaps are on unless the attribute says "false"; leaving it out keeps them.
    const bool mipmap = !world::XmlRead::is(view, "mipmap", "false");
    auto object = rt::make<TexturedObject>(m.mesh, textures, mipmap);
    // Set here so that the crop expressions and the infoInit scripts can use the object as "this".
    // The subset expression has already run and has only "xml".
    world::ScriptScope::setLocal(locals.get(), "this", rt::Dynamic(object));
    const std::vector<rt::Ref<platform::Xml>> crops = world::XmlRead::children(view, "texture");
    // Only the first texture child is used, and its rectangle is measured against the colour image
    // even when that is the fallback.
    if (!crops.empty() && m.images[0]) cropTexture(*object, *m.images[0], textureRect(crops.front(), vars, locals));
    const std::vector<rt::Ref<platform::Xml>> scripts = world::XmlRead::children(view, "infoInit");
    // Runs the infoInit children from last to first in the order children returned them, so where
    // two set the same thing the earlier one has the final say.
    for (auto it = scripts.rbegin(); it != scripts.rend(); ++it)
        EventHandler::executeOrThrow(*it, rt::String(), vars, locals);
    // The table in place when the build ends: a reload may have replaced it meanwhile.
    rt::scratch(Main::models).set(m.id, rt::Dynamic(object));
}

// One of the four loads arrived: into its slot, and the build once all have.
template <class F>
rt::Dynamic modelLoad(const std::shared_ptr<ModelLoads>& m, F store) {
    // The callback shares ownership of the record, which keeps it alive after modelKind returns
    // and until the last load is done.
    return loadCompletion([m, store](const rt::Dynamic& v) {
        store(*m, v);
        // Counting down after the store means that the load which reaches zero already has its own
        // result in the record when the build begins.
        if (--m->waiting == 0) buildModel(*m);
    });
}

// Takes a packed specular source out of the image cache before it is unloaded, so that a
// later element naming the same file loads it afresh instead of getting the unloaded image.
void forgetCachedImage(const rt::String& path, const platform::Image* image) {
    auto* cache = quonda::common::Assets::imageCache.as<rt::MapObj>();
    if (!cache) return;
    const rt::Dynamic key(path);
    auto* record = cache->mapGet(key).as<quonda::common::AssetRecord>();
    // Compares the image itself, not only the path, so a record that by now holds another image
    // under the same path is left in place.
    if (record && record->asset.as<platform::Image>() == image) cache->mapRemove(key);
}

}  // namespace

// The id is read at once, but the table is looked up when the image arrives. An element without an
// id still loads its image through the cache but is not entered in the table.
void Main::imageKind(const rt::Ref<platform::Xml>& e, const rt::String& base) {
    const rt::String id = world::XmlRead::attr(*e, "id");
    quonda::common::Assets::loadImageCached(
        quonda::data::ModHandler::getResource(base, world::XmlRead::attr(*e, "path")),
        loadCompletion([id](const rt::Dynamic& image) {
            if (!id.isNull()) rt::scratch(images).set(id, image);
        }));
}

// Starts no load itself: it only resolves the two paths against base and registers them under the
// id.
void Main::textureKind(const rt::Ref<platform::Xml>& e, const rt::String& base) {
    const rt::String id = world::XmlRead::attr(*e, "id");
    const rt::String colour = quonda::data::ModHandler::getResource(base, world::XmlRead::attr(*e, "color"));
    const rt::String normal = quonda::data::ModHandler::getResource(base, world::XmlRead::attr(*e, "normal"));
    quonda::voxels::world::Materials::setNamedTexture(id, colour, normal);
}

// Registers the element's view, then starts four loads that share one ModelLoads record. The
// textured object appears in Main::models only after the last of them, so it may not be there yet
// when this returns.
void Main::modelKind(const rt::Ref<platform::Xml>& e, const rt::String& base) {
    // Lets a model name a parent. The new view is stored only after makeXML2 returns, so a lookup
    // made during that call finds models registered earlier, including one with the same id that
    // is about to be replaced.
    const rt::Dynamic lookup = rt::makeFunction(
        [](rt::Args a) {
            const rt::String parent = rt::argToString(rt::argOr(a, 0));
            return parent.isNull() || !model_xmls ? rt::Dynamic() : model_xmls->get(parent);
        },
        1);
    rt::Ref<quonda::eventscript::IXml> view = quonda::data::ModHandler::makeXML2(e, base, lookup);
    const rt::String id = view->get(rt::String("id"));
    // Without an id there is no name to store the result under, so nothing is registered or
    // loaded.
    if (id.isNull()) return;
    if (model_xmls->exists(id)) Main::traceLine("Overwrite Model: " + id.str(), "model", __LINE__);
    model_xmls->set(id, rt::Dynamic(view));

    auto m = std::make_shared<ModelLoads>();
    m->id = id;
    m->view = view;
    // The position in this list is the slot in ModelLoads::images, so it has to keep the order
    // colour, normal, emission that buildModel and its fallbacks rely on.
    const char* attrs[] = {"texture", "normal", "emission"};
    for (size_t i = 0; i < 3; ++i) {
        const rt::String name(attrs[i]);
        // The directory is asked for per attribute instead of using base, and i is captured by
        // value so that each callback keeps its own slot.
        loadImage(view->getPathForAttr(name), view->get(name), modelLoad(m, [i](ModelLoads& s, const rt::Dynamic& v) {
                      s.images[i] = rt::Ref<platform::Image>(v.as<platform::Image>());
                  }));
    }
    getObjectRenderable(view, modelLoad(m, [](ModelLoads& s, const rt::Dynamic& v) {
                            s.mesh = rt::Ref<ObjectRenderable>(v.as<ObjectRenderable>());
                        }));
}

// Packs a specular image into a normal map once both have arrived, in either order, then normally
// unloads the specular source. With NO_TEX set it does nothing.
void Main::setSpecularKind(const rt::Ref<platform::Xml>& e, const rt::String& base) {
    if (NO_TEX) return;
    struct Pair {
        rt::Ref<platform::Image> normal, specular;
        int32_t waiting = 2;
    };
    auto pair = std::make_shared<Pair>();
    const auto done = [pair, e, base]() {
        // Each of the two loads calls this after storing its image, so the first call takes the
        // count to 1 and returns, and the second does the work.
        if (--pair->waiting > 0) return;
        const rt::String normalName = world::XmlRead::attr(*e, "normal");
        // If either image is missing nothing is packed, and the one that did arrive is neither
        // unloaded nor taken out of the cache.
        if (!pair->normal || !pair->specular) {
            Main::traceLine("WARNING: Unable to set specular for " + normalName.str(), "setSpecular", __LINE__);
            return;
        }
        const rt::String scaleText = world::XmlRead::attr(*e, "scale");
        const double scale = scaleText.isNull() ? 0.5 : quonda::eventscript::EventHandler::parseFloat(scaleText);
        render::AreaRenderer::packSpecular(pair->normal, pair->specular, scale);
        const rt::String specularName = world::XmlRead::attr(*e, "specular");
        // A built-in image is shared under its name, so it must outlive this element. The
        // attribute unload="false" keeps any other source loaded for further use.
        if (builtinImage(specularName) == pair->specular || world::XmlRead::is(*e, "unload", "false")) return;
        forgetCachedImage(quonda::data::ModHandler::getResource(base, specularName), pair->specular.get());
        pair->specular->unload();
    };
    loadImage(base, world::XmlRead::attr(*e, "normal"), loadCompletion([pair, done](const rt::Dynamic& v) {
                  pair->normal = rt::Ref<platform::Image>(v.as<platform::Image>());
                  done();
              }));
    loadImage(base, world::XmlRead::attr(*e, "specular"), loadCompletion([pair, done](const rt::Dynamic& v) {
                  pair->specular = rt::Ref<platform::Image>(v.as<platform::Image>());
                  done();
              }));
}

// A path takes precedence over a primitive name. With neither, the callback receives null, which
// buildModel reports as a model that cannot be loaded.
void Main::getObjectRenderable(const rt::Ref<quonda::eventscript::IXml>& xml, const rt::Dynamic& callback) {
    quonda::eventscript::IXml& view = *rt::checkNotNull(xml.get());
    const rt::String path = view.get(rt::String("path"));
    if (!path.isNull()) {
        ObjectRenderable::loadCached(
            quonda::data::ModHandler::getResource(view.getPathForAttr(rt::String("path")), path), callback);
        return;
    }
    // The callback runs before this function returns, unlike a load that finishes later, so
    // callers must have their record ready beforehand, as modelKind does.
    rt::call(callback, {getPrimitive(view.get(rt::String("primitive")))});
}

namespace {

// The mesh of a primitive, made when the table is first built; the shape meshes are the
// crack overlay's shared ones.
rt::Ref<quonda::renderer::IRenderable> primitiveMesh(const std::string& name) {
    // Wraps setSphereVertex for the cylinder and sphere builders. The arguments are the array, the
    // vertex index and x, y, z, read without a length check, so a caller has to pass all five.
    const auto writer = rt::makeFunction([](rt::Args a) {
        Main::setSphereVertex(a[0], rt::argToInt(a[1]), rt::argToNumber(a[2]), rt::argToNumber(a[3]),
                              rt::argToNumber(a[4]));
        return rt::Dynamic();
    });
    const auto format = ObjectRenderable::getFormat(false);
    if (name == "quad") return render::QuadOverlay::getFace();
    if (name == "cube") return render::BreakBrick::getCube();
    if (name == "ramp") return render::BreakBrick::getRamp();
    if (name == "ramp_inner") return render::BreakBrick::getRampInner();
    if (name == "ramp_outer") return render::BreakBrick::getRampOuter();
    if (name == "cylinder") return rt::make<render::Cylinder>(32, format, writer);
    if (name == "sphere") return rt::make<render::Sphere>(3, format, writer);
    if (name == "dbl_sphere") return rt::make<render::Sphere>(3, format, writer, true, true);
    if (name == "dbl_quad")
        return rt::Ref<quonda::renderer::IRenderable>(Main::getDblFace().as<quonda::renderer::IRenderable>());
    // Each name in getPrimitive's table needs a branch above, since this null would go straight
    // into a new ObjectRenderable.
    return nullptr;
}

}  // namespace

// The first call builds the meshes of all nine primitives, whatever name is asked for. Later calls
// return the same stored objects, so models using one primitive share its mesh.
rt::Dynamic Main::getPrimitive(const rt::String& name) {
    if (!PRIMITIVES) {
        struct Primitive {
            const char* name;
            // Opposite corners of the box. They must enclose the mesh that primitiveMesh returns
            // for the name, as nothing here measures it.
            double min[3], max[3];
        };
        static const Primitive table[] = {
            {"quad", {0, 0, 0}, {1, 1, 0.0015}},           {"dbl_quad", {0, 0, 0}, {1, 1, 0.0015}},
            {"cube", {-.5, -.5, -.5}, {.5, .5, .5}},       {"sphere", {-.5, -.5, -.5}, {.5, .5, .5}},
            {"dbl_sphere", {-.5, -.5, -.5}, {.5, .5, .5}}, {"cylinder", {-.5, -.5, -.5}, {.5, .5, .5}},
            {"ramp", {-.5, -.5, -.5}, {.5, .5, .5}},       {"ramp_inner", {-.5, -.5, -.5}, {.5, .5, .5}},
            {"ramp_outer", {-.5, -.5, -.5}, {.5, .5, .5}},
        };
        PRIMITIVES = rt::make<rt::StringMap>();
        for (const Primitive& p : table) {
            // The bounds take a corner and a size, so the table's two corners are subtracted: the
            // cube's -0.5 to 0.5 becomes -0.5 with size 1, and the quad gets a depth of 0.0015.
            auto bounds = rt::make<quonda::common::Bounds3D_Float>(p.min[0], p.min[1], p.min[2], p.max[0] - p.min[0],
                                                                   p.max[1] - p.min[1], p.max[2] - p.min[2]);
            PRIMITIVES->set(rt::String(p.name), rt::Dynamic(rt::make<ObjectRenderable>(primitiveMesh(p.name), bounds)));
        }
    }
    return name.isNull() ? rt::Dynamic() : PRIMITIVES->get(name);
}

}  // namespace game
