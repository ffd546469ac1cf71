/*
 * Hands the renderer's math, colour and mesh classes to the runtime one by one, through a single
 * function that keeps no state of its own. A class the runtime should know has to be both included
 * and listed in that function.
 */
#include "quonda/renderer/Register.h"

#include "quonda/renderer/Basis.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/CachedIndices.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/Quaternion.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer {

void registerClasses() {
    rt::registerClass<Point>();
    rt::registerClass<Quaternion>();
    rt::registerClass<Color>();
    // Mat4base goes in ahead of Mat4, and further down IRenderable ahead of QuadRenderable and
    // IndexedRenderable; keep that order when adding a class.
    rt::registerClass<Mat4base>();
    rt::registerClass<Mat4>();
    rt::registerClass<ColorMatrix>();
    rt::registerClass<Basis>();
    rt::registerClass<Camera>();
    rt::registerClass<BlendMode>();
    rt::registerClass<CachedVertices>();
    rt::registerClass<CachedIndices>();
    rt::registerClass<IRenderable>();
    rt::registerClass<QuadRenderable>();
    rt::registerClass<IndexedRenderable>();
    rt::registerClass<Matrix3DArray>();
}

}  // namespace quonda::renderer
