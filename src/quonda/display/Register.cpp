/*
 * Makes the display classes known to the script runtime in one fixed sequence and sets up the
 * static objects that some of them need.
 */
#include "quonda/display/Register.h"

#include "quonda/display/Animatable.h"
#include "quonda/display/Bitmap.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/CompoundDisplayable.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/GradientDisplayable.h"
#include "quonda/display/IPoint2D.h"
#include "quonda/display/InvertRectangle.h"
#include "quonda/display/ManagedDisplayable.h"
#include "quonda/display/MovedDisplayable.h"
#include "quonda/display/Rectangle.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/display/Transform.h"
#include "quonda/display/TransformedDisplayable.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::display {

using renderer::Matrix2D;
using renderer::Point2D;

// The sequence puts a base before the classes that name it as parent, as with Rectangle before
// Rectangle2D and DisplayObjectContainer before ScissorSprite; a new class should keep to that.
// Each initStatics call directly follows the registration of its own class.
void registerClasses() {
    rt::registerClass<Point2D>();
    rt::registerClass<IPoint2D>();
    rt::registerClass<Matrix2D>();
    Matrix2D::initStatics();
    rt::registerClass<Rectangle>();
    rt::registerClass<Rectangle2D>();
    rt::registerClass<Transform>();
    rt::registerClass<ColorTransform>();
    rt::registerClass<Animatable>();
    rt::registerClass<DisplayObject>();
    rt::registerClass<DisplayObjectContainer>();
    rt::registerClass<ScissorSprite>();
    // Creates two Point2D objects, a class registered at the top of the list. Points that already
    // exist are kept when this runs again.
    ScissorSprite::initStatics();
    rt::registerClass<ManagedDisplayable>();
    rt::registerClass<BitmapDisplayable>();
    BitmapDisplayable::initStatics();
    rt::registerClass<Bitmap>();
    rt::registerClass<RectangleDisplayable>();
    rt::registerClass<GradientDisplayable>();
    rt::registerClass<InvertRectangle>();
    rt::registerClass<CompoundDisplayable>();
    rt::registerClass<MovedDisplayable>();
    rt::registerClass<TransformedDisplayable>();
}

}  // namespace quonda::display
