#pragma once

#include <cstdint>
#include <unordered_map>

#include "quonda/common/Bounds2D.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

class Clickable;

// The ordered focusable elements of one focus handler. It answers which element lies under
// the pointer and which one is the neighbour of another in a direction, found from the
// elements' boxes in window pixels so that any layout walks with four directions. A list
// marked as one column steps through its order instead.
class ClickableList : public event::EventDispatcher {
    RT_CLASS(ClickableList)
public:
    static constexpr const char* ADD_OBJECT = "add_object";
    static constexpr const char* REM_OBJECT = "rem_object";

    // The elements in insertion order: the first of two overlapping ones takes the pointer
    // and wins ties of the neighbour search.
    rt::Ref<rt::ArrayObj> list;
    bool oneColumn = false;

    // Scratch box and point shared by every list; makeBounds returns the box itself.
    static rt::Ref<common::Bounds2D_Float>& bounds();
    static rt::Ref<renderer::Point2D>& point();

    ClickableList();

    void clear();
    void add(const rt::Ref<Clickable>& clickable);
    void remove(const rt::Ref<Clickable>& clickable);
    // The first visible element (in list order) containing the stage point, or null.
    rt::Ref<Clickable> getAtPos(double x, double y);
    // The neighbour of current in the direction; current itself when none lies there.
    rt::Ref<Clickable> getAdjacent(const rt::Ref<Clickable>& current, int32_t dx, int32_t dy);
    rt::Dynamic iterator();

    // The element's box in window pixels, in the shared scratch box.
    static rt::Ref<common::Bounds2D_Float> makeBounds(const rt::Ref<Clickable>& clickable);
    // The gap between two intervals, 0 when they overlap or touch.
    static double dist(double aMin, double aMax, double bMin, double bMax);
    // The cost of moving from one box to another in the direction; infinite when the
    // candidate does not lie that way.
    static double computeScore(const rt::Ref<common::Bounds2D_Float>& from,
                               const rt::Ref<common::Bounds2D_Float>& candidate, int32_t dx, int32_t dy);

private:
    rt::ArrayObj& items();
    int32_t indexOf(const Clickable* clickable);
    // Whether the list holds the element, without searching it in the common case.
    bool contains(const Clickable* clickable);
    void syncMembers();

    // How often each element is in `list`, so that filling a long list does not search it
    // once per element. Scripts may change the list by name: it is counted again whenever
    // the list object or its length is not what the count saw, and a hit is confirmed in
    // the list itself. The keys are never dereferenced.
    std::unordered_map<const Clickable*, int32_t> members_;
    const rt::ArrayObj* counted_ = nullptr;
    size_t countedSize_ = 0;
};

}  // namespace quonda::ui
