#pragma once

#include "quonda/display/Displayable.h"

namespace quonda::display {

// A drawable that can be given a new size (rectangles, gradients, stretched textures).
class SizedDisplayable : public Displayable {
public:
    virtual void setSize(double width, double height) = 0;

protected:
    ~SizedDisplayable() = default;
};

}  // namespace quonda::display
