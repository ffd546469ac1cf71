#pragma once

#include "physics/AabbTestCallback.h"
#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"

namespace world {

// Collects the world objects whose bodies overlap an area's box query, each once, in the
// order the kit reports their shapes; notes whether a world block was touched.
class AABBCallback : public physics::AabbTestCallback {
    RT_CLASS(AABBCallback)
public:
    // The answer: one list for the callback's life, emptied by init.
    rt::Ref<rt::ArrayObj> objects;
    rt::Dynamic filter;       // (object) -> Bool, or none
    rt::Dynamic filterShape;  // (shape) -> Bool, or none
    bool hasWorldBlock = false;

    AABBCallback();
    void init(const rt::Dynamic& filter, const rt::Dynamic& filterShape);
    void process(physics::Shape* shape) override;
};

}  // namespace world
