#include "render/KeyframeTarget.h"

#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4base.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using quonda::renderer::Mat4base;

const rt::Dynamic& KeyframeTarget::worldObject(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    const rt::ClassInfo* world = rt::ClassRegistry::find("world.BaseObject");
    const rt::ClassInfo* own = object.isObject() ? object.asObject()->classInfo() : nullptr;
    if (!world || !own || !own->isSubclassOf(world)) rt::invalidCast();
    return object;
}

Mat4base& KeyframeTarget::matrix(const rt::Dynamic& object, std::string_view name) {
    // By name: the target is a world object (above the renderer) whose matrix a script may replace.
    Mat4base* m = rt::readMember(object, name, false).as<Mat4base>();
    rt::checkNotNull(m);
    rt::checkNotNull(m->matrix.get());
    return *m;
}

quonda::renderer::Color& KeyframeTarget::tint(const rt::Dynamic& object) {
    // By name: the target is a world object, above the renderer.
    return *rt::checkNotNull(rt::readMember(object, "__tint", false).as<quonda::renderer::Color>());
}

Mat4base& KeyframeTarget::toolBase(const rt::Dynamic& object) {
    // By name: the tool and its info are world and data records, above the renderer.
    const rt::Dynamic tool = rt::readMember(object, "tool", false);
    if (tool.isNull()) rt::nullObjectReference();
    const rt::Dynamic ref = rt::readMember(tool, "info", false);
    const rt::Dynamic own = rt::readMember(ref, "transform", false);
    if (!own.isNull()) {
        // Set but not a matrix: there is no base to measure against.
        Mat4base* m = own.as<Mat4base>();
        rt::checkNotNull(m);
        rt::checkNotNull(m->matrix.get());
        return *m;
    }
    // By name: the object's info is data's own record.
    return matrix(rt::readMember(object, "info", false), "modelTransform");
}

void KeyframeTarget::updateTool(const rt::Dynamic& object) {
    // By name: the tool and its info are world and data records, above the renderer.
    const rt::Dynamic tool = rt::readMember(object, "tool", false);
    if (tool.isNull()) rt::nullObjectReference();
    const rt::Dynamic linked = rt::readMember(rt::readMember(tool, "info", false), "linkView", true);
    call(object, rt::toBool(linked) ? "updateViewTransform" : "updateTransform");
}

double KeyframeTarget::element(const Mat4base& m, int i) {
    return Mat4base::at(*m.matrix, i);
}

double KeyframeTarget::scaleFactor(const Mat4base& m, const Mat4base& base, int i) {
    const double b = element(base, i);
    return b == 0 ? 1.0 : element(m, i) / b;
}

void KeyframeTarget::call(const rt::Dynamic& object, std::string_view method) {
    // By name: a world object's method, which a script's subclass may replace.
    rt::callMethod(object, method, rt::Args());
}

}  // namespace render
