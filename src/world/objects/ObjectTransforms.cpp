// The object's view update with what it carries, and its look-at handles.

#include <cmath>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/info/BaseObjectInfo.h"
#include "world/objects/Mat4LookTo.h"
#include "world/objects/Object.h"
#include "world/info/ObjectInfo.h"

namespace world {

void Object::updateView() {
    updateViewTransform();
    updateLightsPos();
    updateParticlesPos();
    updateBillboardsPos();
}

void Object::updateBothTransforms() {
    updateViewTransform();
    updateTransform();
}

// The length of the axis in which a look-at handle writes its direction: a model turned
// by the handle keeps the size its matrix gives it.
double Object::lookScale(const quonda::renderer::Mat4* m) {
    if (!m || !m->matrix) return 0;
    const std::vector<double>& e = m->matrix->items;
    auto at = [&](size_t i) { return i < e.size() ? e[i] : 0.0; };
    return std::sqrt(at(1) * at(1) + at(5) * at(5) + at(9) * at(9));
}

Mat4LookTo* Object::getModelLookTransform() {
    if (auto* made = modelTransform_.as<Mat4LookTo>()) return made;
    if (!modelTransform) modelTransform = rt::make<quonda::renderer::Mat4>();
    const double scale = lookScale(info ? info->modelTransform.get() : nullptr);
    auto handle = rt::make<Mat4LookTo>(modelTransform, scale, rt::bindMethod(this, &Object::updateBothTransforms));
    modelTransform_ = rt::Dynamic(handle);
    return handle.get();
}

Mat4LookTo* Object::getToolTransform() {
    if (auto* made = toolTransform_.as<Mat4LookTo>()) return made;
    rt::checkNotNull(tool.get());
    // By name: Model.info is a field any script may set; only data's models hold a ModelInfo.
    const rt::Dynamic own = rt::readMember(tool->info, "transform", false);
    const quonda::renderer::Mat4* source = own.as<quonda::renderer::Mat4>();
    if (!source && info) source = info->modelTransform.get();
    if (!toolTransform) toolTransform = rt::make<quonda::renderer::Mat4>();
    auto handle =
        rt::make<Mat4LookTo>(toolTransform, lookScale(source),
                             rt::bindMethod(static_cast<BaseObject*>(this), &BaseObject::updateToolTransform));
    toolTransform_ = rt::Dynamic(handle);
    return handle.get();
}

}  // namespace world
