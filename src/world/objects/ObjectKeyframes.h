#pragma once

// The keyframe kinds world objects start themselves: where the body is, how it and the eye
// are turned, and the tint of the models (a kind of the renderer's package).
#include "render/ModelTintKeyframe.h"
#include "world/objects/EyeRotateKeyframe.h"
#include "world/objects/MoveKeyframe.h"
#include "world/objects/RotateKeyframe.h"

namespace world {

using render::ModelTintKeyframe;

}  // namespace world
