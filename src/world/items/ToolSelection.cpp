/*
 * Wraps a script-filled selection record so that tools can work on it with typed access. The
 * constructor fetches the point and box once and holds them, while flags, warning and matrix go
 * through the record by name on each call.
 */
#include "world/items/ToolSelection.h"

#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/items/Action.h"

namespace world {

namespace {

// By name: the record is an anonymous object the tool's script fills.
template <class T>
T* typedMember(const rt::Dynamic& record, const char* name, rt::Dynamic* held = nullptr) {
    // A field that is absent or of another type ends in the null reference error. Passing held
    // keeps the value alive for as long as the caller stores the pointer.
    rt::Dynamic read = rt::readMember(record, name, true);
    T* value = read.as<T>();
    if (!value) rt::nullObjectReference();
    if (held) *held = std::move(read);
    return value;
}

}  // namespace

// The null check runs before the first field is read. posHeld_ and boundsHeld_ must stay declared
// ahead of pos_ and bounds_, since the initialisers of the pointers write into them.
ToolSelection::ToolSelection(const rt::Dynamic& selection)
    : record_(selection),
      pos_((rt::checkNotNull(selection.asObject()), typedMember<quonda::renderer::Point>(selection, "pos", &posHeld_))),
      bounds_(typedMember<quonda::common::Bounds3D_Float>(selection, "bounds", &boundsHeld_)) {}

quonda::renderer::Mat4& ToolSelection::boundsTransform() const {
    return *typedMember<quonda::renderer::Mat4>(record_, "boundsTransform");
}

int32_t ToolSelection::flags() const {
    // By name: the record is an anonymous object the tool's script fills.
    return rt::toInt(rt::readMember(record_, "flags", true));
}

void ToolSelection::setFlags(int32_t flags) const {
    rt::writeMember(record_, "flags", rt::Dynamic(flags), true);
}

void ToolSelection::setWarning(const rt::Dynamic& text) const {
    rt::writeMember(record_, "warning", text, true);
}

void ToolSelection::cell(int32_t& x, int32_t& y, int32_t& z) const {
    x = Action::cell(pos_->x);
    y = Action::cell(pos_->y);
    z = Action::cell(pos_->z);
}

}  // namespace world
