#pragma once

#include "quonda/ui/AbstractDrawableFactory.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace quonda::ui {

// Several skins layered at one size: the first child drawn first, under the others.
class CompoundDrawableFactory : public AbstractDrawableFactory {
    RT_CLASS(CompoundDrawableFactory)
public:
    rt::Ref<rt::ArrayObj> children;

    explicit CompoundDrawableFactory(rt::Ref<rt::ArrayObj> children = nullptr);

    // No children: null; one: that child's own drawable; more: a compound of the children's
    // drawables in order. A child that has nothing to draw yet is left out of the compound.
    rt::Dynamic makeDrawable(double width, double height) override;
};

}  // namespace quonda::ui
