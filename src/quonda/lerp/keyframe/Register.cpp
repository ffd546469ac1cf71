/*
 * Gives the runtime the class record of the keyframe contract and of twelve concrete kinds. Each
 * call needs the full type, hence one header per kind above.
 */
#include "quonda/lerp/keyframe/Register.h"

#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/CenterKeyframe.h"
#include "quonda/lerp/keyframe/ColorKeyframe.h"
#include "quonda/lerp/keyframe/DarkenKeyframe.h"
#include "quonda/lerp/keyframe/HSVKeyframe.h"
#include "quonda/lerp/keyframe/Keyframe.h"
#include "quonda/lerp/keyframe/NullKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/lerp/keyframe/RotationKeyframe.h"
#include "quonda/lerp/keyframe/ScaleKeyframe.h"
#include "quonda/lerp/keyframe/ShakeKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/lerp/keyframe/YKeyframe.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

void registerClasses() {
    // The record also matters for speed: exactly in Keyframe returns null for a kind without one,
    // so blendInto refuses and interpOf makes a new keyframe for each blend. sameKind then falls
    // back to a dynamic_cast.
    rt::registerClass<Keyframe>();
    rt::registerClass<AlphaKeyframe>();
    rt::registerClass<CenterKeyframe>();
    rt::registerClass<ColorKeyframe>();
    rt::registerClass<DarkenKeyframe>();
    rt::registerClass<HSVKeyframe>();
    rt::registerClass<NullKeyframe>();
    rt::registerClass<PositionKeyframe>();
    rt::registerClass<RotationKeyframe>();
    rt::registerClass<ScaleKeyframe>();
    rt::registerClass<ShakeKeyframe>();
    rt::registerClass<XKeyframe>();
    rt::registerClass<YKeyframe>();
}

}  // namespace quonda::lerp::keyframe
