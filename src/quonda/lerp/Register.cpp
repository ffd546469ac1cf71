#include "quonda/lerp/Register.h"

#include "quonda/lerp/Keyframe.h"
#include "quonda/lerp/LerpTrack.h"
#include "quonda/lerp/LerpTracks.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp {

void registerClasses() {
    rt::registerClass<Keyframe>();
    rt::registerClass<LerpTrack>();
    rt::registerClass<LerpTracks>();
}

}  // namespace quonda::lerp
