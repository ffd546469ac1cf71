/*
 * Prepares what overlays need for one draw: constants for the bound program, a world box, a
 * texture cell and a body's matrix. One scratch matrix and one scratch box serve every caller, so
 * their contents last only until the next use. model loads the matrix and setTransform then
 * multiplies the camera into it, in that order. The look-ups in tiles and bodies report missing
 * data by returning false, which lets an overlay skip its draw.
 */
#include "render/OverlayDrawing.h"

#include <algorithm>
#include <string>

#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "physics/Vec3.h"
#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/shader/Shader.h"
#include "render/BreakBrick.h"
#include "render/LightManager.h"
#include "runtime/ArrayBase.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using quonda::common::Bounds3D_Float;
using quonda::renderer::Mat4base;

namespace {

// Any value other than EMIT selects crop. The strings are made on first use and never destroyed,
// so nothing of them runs at program exit.
const rt::String& overlayUniformName(int which) {
    static const rt::String& emit = *new rt::String("emit");
    static const rt::String& crop = *new rt::String("crop");
    return which == OverlayDrawing::EMIT ? emit : crop;
}

// The scratch matrix of the light volumes and overlays, made when the registration has
// not made it yet.
quonda::renderer::Mat4& overlayScratchMatrix() {
    // The matrix is LightManager's own cache, so light drawing and overlays overwrite each other's
    // contents.
    if (!LightManager::cache) LightManager::cache = rt::make<quonda::renderer::Mat4>();
    return *LightManager::cache;
}

// The field "body" of an object, read as readMember reads it, with the look-up of the
// member kept for the class asked last (decals of one kind of object ask in a row).
rt::Ref<physics::RigidBody> bodyOf(const rt::Dynamic& object) {
    rt::RefObj* p = object.asObject();
    const rt::ClassInfo* c = p ? p->classInfo() : nullptr;
    // By name: an object without a native class is a script's record.
    if (!c) return rt::readMember(object, "body", false).asRef<physics::RigidBody>();
    // The class asked last is remembered even when it has no such member, so a failed search is
    // not repeated either. These are plain statics without a lock, so calls must not overlap on
    // several threads.
    static const rt::ClassInfo* lastClass = nullptr;
    static const rt::MemberInfo* lastMember = nullptr;
    if (c != lastClass) lastClass = c, lastMember = c->findMember("body");
    const rt::MemberInfo* m = lastMember;
    // A method called "body" is not read as a value: only fields and properties with a getter
    // count.
    if (!m || !m->get || (m->kind != rt::MemberKind::Field && m->kind != rt::MemberKind::Property)) return nullptr;
    return m->get(p).asRef<physics::RigidBody>();
}

// Returning false lets a caller refuse in one statement. The view is stored without copying its
// text, so the reason has to outlive the call, as the literals passed here do.
bool refuseCell(std::string_view& why, std::string_view reason) {
    why = reason;
    return false;
}

}  // namespace

quonda::renderer::Mat4& OverlayDrawing::model(const double* values) {
    quonda::renderer::Mat4& m = overlayScratchMatrix();
    Mat4base::setMatrixFrom(m.matrix, values, 16);
    return m;
}

void OverlayDrawing::setTransform(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                                  quonda::renderer::Camera* camera) {
    static const rt::String& name = *new rt::String("transform");
    quonda::renderer::Mat4& m = overlayScratchMatrix();
    // The product replaces the model matrix in the scratch. A second call without loading the
    // model again would apply the camera twice.
    m.multiplyThis(rt::checkNotNull(camera)->getTransform()->matrix);
    rt::checkNotNull(shader)->uniformMatrix4(g, name, &m);
}

void OverlayDrawing::setColor(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                              quonda::display::ColorTransform* color, quonda::renderer::ColorMatrix* matrix,
                              bool& dirty) {
    static const rt::String& name = *new rt::String("colorTransform");
    rt::checkNotNull(matrix);
    if (dirty) {
        // The flag drops before the rebuild, so a change reported during it stays marked for the
        // next draw. Without a colour transform, the matrix keeps its former values.
        dirty = false;
        if (color) color->buildMatrix(matrix);
    }
    // Uploaded even when nothing changed, because the program is shared and the overlay drawn
    // before may have set its own colours.
    rt::checkNotNull(shader)->uniformMatrix4Transposed(g, name, matrix);
}

void OverlayDrawing::setVector(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader, int which,
                               double x, double y, double z, double w) {
    rt::checkNotNull(shader)->uniform4f(g, overlayUniformName(which), x, y, z, w);
}

Bounds3D_Float& OverlayDrawing::startBox() {
    Bounds3D_Float& b = BreakBrick::sharedBounds();
    b.min_x = b.min_y = b.min_z = 100000;
    b.max_x = b.max_y = b.max_z = -100000;
    return b;
}

// Both ends are tested independently because the first point has to set both: growing the empty
// box by (3, 4, 5) leaves min and max at (3, 4, 5).
void OverlayDrawing::grow(Bounds3D_Float& b, double x, double y, double z) {
    if (b.min_x > x) b.min_x = x;
    if (b.min_y > y) b.min_y = y;
    if (b.min_z > z) b.min_z = z;
    if (b.max_x < x) b.max_x = x;
    if (b.max_y < y) b.max_y = y;
    if (b.max_z < z) b.max_z = z;
}

// out is written only after the last check, so a refusal leaves it as it was; why is written only
// on refusal.
bool OverlayDrawing::tileCell(const rt::Dynamic& tile, int32_t dx, int32_t dy, Cell& out, std::string_view& why) {
    if (tile.isNull()) return refuseCell(why, "no tile");
    // By name: a tile, its sheet and the sheet's rectangles may be a script's objects.
    const rt::Dynamic sheet = rt::readMember(tile, "sheet", true);
    if (sheet.isNull()) return refuseCell(why, "the tile has no sheet");
    rt::Ref<platform::Image> image = rt::readMember(sheet, "image", true).asRef<platform::Image>();
    // Refusing an empty image also keeps the divisions by its width and height finite.
    if (!image || image->get_width() <= 0 || image->get_height() <= 0)
        return refuseCell(why, "the sheet's image is not loaded");
    // A native sheet's method, or a script sheet's function: anything else names no cells.
    const rt::ClassInfo* sheetClass = sheet.asObject() ? sheet.asObject()->classInfo() : nullptr;
    const rt::MemberInfo* method = sheetClass ? sheetClass->findMember("getOffset") : nullptr;
    // The function is looked up in the sheet only when the sheet has no native class. A native
    // sheet without getOffset ends up with neither and is refused below.
    const rt::Dynamic offset = method || sheetClass ? rt::Dynamic() : rt::readMember(sheet, "getOffset", true);
    const rt::RefObj* f = offset.asObject();
    if (method ? method->kind != rt::MemberKind::Method : !f || f->valueKind() != rt::ValueKind::Function)
        return refuseCell(why, "the sheet has no cell layout");
    // By name: tiles and sheets are data's records or a script's own objects.
    const int32_t x = int32_t(uint32_t(rt::toInt(rt::readMember(tile, "x", true))) + uint32_t(dx));
    // Both sums are taken unsigned, so an extreme tile position wraps around instead of
    // overflowing a signed integer: 2147483647 + 1 becomes -2147483648.
    const int32_t y = int32_t(uint32_t(rt::toInt(rt::readMember(tile, "y", true))) + uint32_t(dy));
    const rt::Dynamic at[] = {rt::Dynamic(x), rt::Dynamic(y)};
    const rt::Dynamic index =
        method ? rt::callMethod(sheet, "getOffset", rt::Args(at, 2)) : rt::call(offset, rt::Args(at, 2));
    // Read after getOffset has run, so if that call replaced the list, the new one is indexed.
    const rt::Dynamic rectList = rt::readMember(sheet, "rects", true);
    const auto* rects = rectList.as<rt::ArrayBase>();
    // A result that is not a number becomes -1 and fails the range check below.
    const int32_t i = index.isNumber() ? rt::toInt(index) : -1;
    if (!rects || i < 0 || i >= rects->length()) return refuseCell(why, "the sheet has no rectangle for the cell");
    const rt::Dynamic r = rects->get(i);
    if (r.isNull()) return refuseCell(why, "the sheet has no rectangle for the cell");
    // Turns pixels into fractions of the image: on a width of 128, a rectangle at x = 32 that is
    // 16 wide gives 0.25 and 0.125.
    const double w = 1.0 / image->get_width(), h = 1.0 / image->get_height();
    out.image = std::move(image);
    // By name: a sheet's cell rectangles are data's records or a script's own objects.
    out.crop[0] = rt::toNumber(rt::readMember(r, "x", true)) * w;
    out.crop[1] = rt::toNumber(rt::readMember(r, "y", true)) * h;
    out.crop[2] = rt::toNumber(rt::readMember(r, "width", true)) * w;
    out.crop[3] = rt::toNumber(rt::readMember(r, "height", true)) * h;
    return true;
}

// On false, m is left untouched, so callers must not read it.
bool OverlayDrawing::bodyMatrix(const rt::Dynamic& object, double* m) {
    if (object.isNull()) return false;
    const rt::Ref<physics::RigidBody> body = bodyOf(object);
    if (!body) return false;
    // Scratch values of their own: the body's place is read for every decal of every frame.
    static const rt::Ref<physics::Vec3> position = rt::make<physics::Vec3>();
    static const rt::Ref<physics::Mat3> rotation = rt::make<physics::Mat3>();
    physics::Vec3& p = *position;
    physics::Mat3& r = *rotation;
    body->readPosition(p);
    body->readRotation(r);
    // Written column by column: three rotation columns, then the position. With no rotation and a
    // body at (5, 6, 7), the point (1, 0, 0) lands at (6, 6, 7).
    const double values[16] = {r.e00, r.e10, r.e20, 0, r.e01, r.e11, r.e21, 0,
                               r.e02, r.e12, r.e22, 0, p.x,   p.y,   p.z,   1};
    std::copy(values, values + 16, m);
    return true;
}

// The flag is not reset here, so a later failure for another reason stays silent too.
void OverlayDrawing::warnOnce(bool& warned, std::string_view what, std::string_view why) {
    if (warned) return;
    warned = true;
    quonda::common::TraceOutput::trace(
        rt::Dynamic(rt::String("WARNING: " + std::string(what) + " draws nothing: " + std::string(why))),
        rt::Dynamic());
}

}  // namespace render
