/*
 * Registers the tween, track and animation classes with the runtime, starting with the keyframe
 * kinds through the call of the same name in the keyframe namespace; Tracks goes in before
 * LerpTracks, whose reflect names it as parent.
 */
#include "quonda/lerp/Register.h"

#include "quonda/lerp/AnimatedObject.h"
#include "quonda/lerp/AnimationTrack.h"
#include "quonda/lerp/AnimationTracks.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/LerpSpriteBase.h"
#include "quonda/lerp/LerpTrack.h"
#include "quonda/lerp/LerpTracks.h"
#include "quonda/lerp/Tracks.h"
#include "quonda/lerp/keyframe/Register.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp {

void registerClasses() {
    keyframe::registerClasses();
    rt::registerClass<LerpTrack>();
    rt::registerClass<Tracks>();
    rt::registerClass<LerpTracks>();
    rt::registerClass<LerpSpriteBase>();
    rt::registerClass<LerpSprite>();
    rt::registerClass<AnimationTrack>();
    rt::registerClass<AnimationTracks>();
    rt::registerClass<AnimatedObject>();
}

}  // namespace quonda::lerp
