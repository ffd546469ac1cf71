#pragma once

#include "physics/AabbTestCallback.h"
#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"

namespace world {

// Collects the world objects and the loose items that overlap an area's box query, each
// once, in the order the kit reports their shapes; notes whether a world block was touched.
class ItemCallback : public physics::AabbTestCallback {
    RT_CLASS(ItemCallback)
public:
    rt::Ref<rt::ArrayObj> objects;  // emptied by init
    rt::Ref<rt::ArrayObj> items;    // emptied by init
    rt::Dynamic filterObjects;      // (object) -> Bool, or none
    rt::Dynamic filterItems;        // (loose item) -> Bool, or none
    rt::Dynamic filterShape;        // (shape) -> Bool, or none
    bool hasWorldBlock = false;

    ItemCallback();
    void init(const rt::Dynamic& filterObjects, const rt::Dynamic& filterItems, const rt::Dynamic& filterShape);
    void process(physics::Shape* shape) override;
};

}  // namespace world
