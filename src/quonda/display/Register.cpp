#include "quonda/display/Register.h"

#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Focusable.h"
#include "quonda/display/IPoint2D.h"
#include "quonda/display/Matrix2D.h"
#include "quonda/display/Point2D.h"
#include "quonda/display/Rectangle.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/Transform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::display {

void registerClasses() {
    rt::registerClass<Point2D>();
    rt::registerClass<IPoint2D>();
    rt::registerClass<Matrix2D>();
    Matrix2D::initStatics();
    rt::registerClass<Rectangle>();
    rt::registerClass<Rectangle2D>();
    rt::registerClass<Transform>();
    rt::registerClass<ColorTransform>();
    rt::registerClass<DisplayObject>();
    rt::registerClass<DisplayObjectContainer>();
    rt::registerClass<Focusable>();
}

}  // namespace quonda::display
