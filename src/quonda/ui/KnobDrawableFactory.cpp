#include "quonda/ui/KnobDrawableFactory.h"

#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

KnobDrawableFactory::KnobDrawableFactory(rt::Dynamic sheet_, rt::Dynamic outer_, double top_, double mid_st_,
                                         double mid_end_, double bottom_)
    : sheet(std::move(sheet_)),
      outer(std::move(outer_)),
      top(top_),
      mid_st(mid_st_),
      mid_end(mid_end_),
      bottom(bottom_) {}

void KnobDrawableFactory::reflect(rt::ClassBuilder<KnobDrawableFactory>& c) {
    c.name("com.brellwick.quonda.ui.KnobDrawableFactory")
        .ctor<rt::Dynamic, rt::Dynamic, double, double, double, double>()
        .field("sheet", &KnobDrawableFactory::sheet)
        .field("outer", &KnobDrawableFactory::outer)
        .field("top", &KnobDrawableFactory::top)
        .field("mid_st", &KnobDrawableFactory::mid_st)
        .field("mid_end", &KnobDrawableFactory::mid_end)
        .field("bottom", &KnobDrawableFactory::bottom);
}

}  // namespace quonda::ui
