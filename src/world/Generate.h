#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace world {

// The operations that area generation scripts call by name. For now the list of ramp shape
// codes that generation may produce, which the voxel ground's cell shapes are made for.
class Generate : public rt::RefObj {
    RT_CLASS(Generate)
public:
    // The 28 ramp codes, made on first use; scripts read and replace `RAMPS` by name.
    static rt::Ref<rt::ArrayObj>& RAMPS();
};

}  // namespace world
