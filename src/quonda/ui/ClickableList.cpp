/*
 * Keeps a window's elements in order and finds the one under a point or the next one in a
 * direction. The array is open to scripts, so a private count of its members is checked against it
 * before it is relied on to reject duplicates. For a direction, boxes are brought into stage
 * coordinates through shared scratch objects and scored, the lowest score winning; a oneColumn
 * list skips the geometry and steps by index.
 */
#include "quonda/ui/ClickableList.h"

#include <algorithm>
#include <limits>

#include "quonda/app/Application.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Clickable.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using app::Application;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// How far a candidate that overlaps the current box must stick out to count as lying ahead.
constexpr double kMinReach = 15;
// The virtual edge a move starts from when nothing is selected.
constexpr double kFar = 10000;

}  // namespace

rt::Ref<common::Bounds2D_Float>& ClickableList::bounds() {
    static rt::Ref<common::Bounds2D_Float>& b =
        *new rt::Ref<common::Bounds2D_Float>(rt::make<common::Bounds2D_Float>(0, 0, 0, 0));
    return b;
}

rt::Ref<renderer::Point2D>& ClickableList::point() {
    static rt::Ref<renderer::Point2D>& p = *new rt::Ref<renderer::Point2D>(rt::make<renderer::Point2D>());
    return p;
}

ClickableList::ClickableList() : list(rt::makeArray()) {}

rt::ArrayObj& ClickableList::items() {
    return *rt::checkNotNull(list.get());
}

int32_t ClickableList::indexOf(const Clickable* clickable) {
    if (!clickable) return -1;
    const auto& v = items().items;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].as<Clickable>() == clickable) return static_cast<int32_t>(i);
    }
    return -1;
}

// Recounts when the array is a different object or has a different length than at the last count.
// Elements are counted, not just noted, because a script may have put the same one in twice.
void ClickableList::syncMembers() {
    const rt::ArrayObj& a = items();
    if (counted_ == &a && countedSize_ == a.items.size()) return;
    members_.clear();
    for (const rt::Dynamic& d : a.items)
        if (const Clickable* c = d.as<Clickable>()) ++members_[c];
    counted_ = &a;
    countedSize_ = a.items.size();
}

bool ClickableList::contains(const Clickable* clickable) {
    syncMembers();
    // The count gives a quick no. A yes is confirmed in the array, since an edit that kept the
    // length can leave an old element counted.
    return members_.count(clickable) != 0 && indexOf(clickable) >= 0;
}

void ClickableList::clear() {
    items().items.clear();
    members_.clear();
    // Forces a recount at the next lookup. Clearing sends no remove events.
    counted_ = nullptr;
}

void ClickableList::add(const rt::Ref<Clickable>& clickable) {
    if (!clickable || contains(clickable.get())) return;
    items().items.emplace_back(clickable);
    // The contains call above has just synchronised the count, so adding one keeps it exact
    // without a recount.
    ++members_[clickable.get()];
    ++countedSize_;
    auto e = rt::make<event::ObjectEvent>(rt::String(ADD_OBJECT), rt::Dynamic(clickable));
    dispatchEvent(e.get());
}

void ClickableList::remove(const rt::Ref<Clickable>& clickable) {
    const int32_t i = indexOf(clickable.get());
    if (i < 0) return;
    auto& v = items().items;
    v.erase(v.begin() + i);
    // A count taken from another array is left alone; the next syncMembers replaces it.
    if (auto it = members_.find(clickable.get()); counted_ == list.get() && it != members_.end()) {
        if (--it->second == 0) members_.erase(it);
        --countedSize_;
    }
    auto e = rt::make<event::ObjectEvent>(rt::String(REM_OBJECT), rt::Dynamic(clickable));
    dispatchEvent(e.get());
}

rt::Ref<Clickable> ClickableList::getAtPos(double x, double y) {
    // A hit test of a scripted element may change the list, or replace it by name: the
    // array is held and read afresh at each step, and each element is held while it is
    // asked. No copy is made: this runs on every pointer move.
    const rt::Ref<rt::ArrayObj> held(&items());
    // Where visible elements overlap, the one earlier in the list wins.
    for (size_t i = 0; i < held->items.size(); ++i) {
        const rt::Dynamic d = held->items[i];
        Clickable* c = d.as<Clickable>();
        if (c && c->visible && c->containsPoint(x, y)) return rt::Ref<Clickable>(c);
    }
    return nullptr;
}

// Converts two corners of the element's box to stage coordinates. The result is the shared box,
// which the next call overwrites, so copy it to keep it.
rt::Ref<common::Bounds2D_Float> ClickableList::makeBounds(const rt::Ref<Clickable>& clickable) {
    Clickable* c = rt::checkNotNull(clickable.get());
    const common::Bounds2D_Float* own = rt::checkNotNull(c->bounds.get());
    rt::Ref<Application> app = Application::getInstance();
    rt::checkNotNull(app.get());
    rt::Ref<renderer::Point2D>& p = point();
    if (!p) p = rt::make<renderer::Point2D>();
    rt::Ref<common::Bounds2D_Float>& out = bounds();
    if (!out) out = rt::make<common::Bounds2D_Float>(0, 0, 0, 0);
    const double maxX = own->max_x, maxY = own->max_y;
    p->x = own->min_x;
    p->y = own->min_y;
    c->localToGlobal(p.get(), false);
    app->rootToStage(p.get(), false);
    out->min_x = p->x;
    out->min_y = p->y;
    p->x = maxX;
    p->y = maxY;
    c->localToGlobal(p.get(), false);
    app->rootToStage(p.get(), false);
    out->max_x = p->x;
    out->max_y = p->y;
    return out;
}

// The gap between two ranges, or 0 when they touch or overlap: 0 to 10 and 25 to 40 are 15 apart.
double ClickableList::dist(double aMin, double aMax, double bMin, double bMax) {
    return std::max(bMin - aMax, std::max(aMin - bMax, 0.0));
}

// Rates a candidate by its gap along the move plus a tenth of its sideways distance; infinity
// rules it out. Moving right from x 0 to 100, y 0 to 20, a box at x 120 to 220, y 40 to 60 has a
// gap of 20 and a sideways distance of 25, so it scores 22.5. If both dx and dy are set, dx
// decides.
double ClickableList::computeScore(const rt::Ref<common::Bounds2D_Float>& from,
                                   const rt::Ref<common::Bounds2D_Float>& candidate, int32_t dx, int32_t dy) {
    const common::Bounds2D_Float& a = *rt::checkNotNull(from.get());
    const common::Bounds2D_Float& b = *rt::checkNotNull(candidate.get());
    // The move axis (m) and the cross axis (k) of each box.
    double aMinM, aMaxM, bMinM, bMaxM, aMinK, aMaxK, bMinK, bMaxK;
    int32_t dir;
    if (dx != 0) {
        dir = dx;
        aMinM = a.min_x, aMaxM = a.max_x, bMinM = b.min_x, bMaxM = b.max_x;
        aMinK = a.min_y, aMaxK = a.max_y, bMinK = b.min_y, bMaxK = b.max_y;
    } else if (dy != 0) {
        dir = dy;
        aMinM = a.min_y, aMaxM = a.max_y, bMinM = b.min_y, bMaxM = b.max_y;
        aMinK = a.min_x, aMaxK = a.max_x, bMinK = b.min_x, bMaxK = b.max_x;
    } else {
        return kInfinity;
    }
    double gap = dir < 0 ? aMinM - bMaxM : bMinM - aMaxM;
    // Boxes that overlap along the move cost four times the overlap. From x 0 to 100, a box at 90
    // to 190 sticks out by 90 and gets 40, while one at 90 to 110 sticks out by 10 and is ruled
    // out.
    if (gap < 0) {
        const double reach = dir < 0 ? aMinM - bMinM : bMaxM - aMaxM;
        if (!(reach >= kMinReach)) return kInfinity;
        gap = -gap * 4;
    }
    // Trims the candidate's sides by a quarter, at most 8, so that a mere graze does not count as
    // lined up.
    const double q = std::min(0.25 * (bMaxK - bMinK), 8.0);
    const double cross = dist(bMinK + q, bMaxK - q, aMinK, aMaxK);
    return gap + 0.1 * cross;
}

rt::Ref<Clickable> ClickableList::getAdjacent(const rt::Ref<Clickable>& current, int32_t dx, int32_t dy) {
    const std::vector<rt::Dynamic> v = items().items;
    if (v.empty()) return nullptr;
    // Here dy alone matters and the ends do not wrap: down from the last element yields the last
    // again. A current element that is null or not listed yields the first, whatever the
    // direction.
    if (oneColumn) {
        const int32_t i = indexOf(current.get());
        const int32_t last = static_cast<int32_t>(v.size()) - 1;
        int32_t at;
        if (i < 0)
            at = 0;
        else if (dy < 0)
            at = std::max(i - 1, 0);
        else if (dy == 0)
            return current;
        else
            at = std::min(i + 1, last);
        return rt::Ref<Clickable>(v[static_cast<size_t>(at)].as<Clickable>());
    }
    rt::Ref<common::Bounds2D_Float> origin;
    // Copied out of the shared box, which makeBounds overwrites for each candidate below.
    if (current) {
        const common::Bounds2D_Float& b = *makeBounds(current);
        origin = rt::make<common::Bounds2D_Float>(0, 0, 0, 0);
        origin->min_x = b.min_x, origin->min_y = b.min_y, origin->max_x = b.max_x, origin->max_y = b.max_y;
    } else {
        // A move to the right starts from a line at x = 0 spanning y 0 to 10000. For left or up
        // the minimum exceeds the maximum on the move axis, which does no harm because
        // computeScore reads just the minimum there.
        origin = rt::make<common::Bounds2D_Float>(dx < 0 ? kFar : 0, dy < 0 ? kFar : 0, dx == 0 ? kFar : 0,
                                                  dy == 0 ? kFar : 0);
    }
    rt::Ref<Clickable> best = current;
    double bestScore = kInfinity;
    for (const rt::Dynamic& d : v) {
        Clickable* c = d.as<Clickable>();
        if (!c || c == current.get()) continue;
        const rt::Ref<Clickable> candidate(c);
        const double s = computeScore(origin, makeBounds(candidate), dx, dy);
        // Being strict, the test lets the earlier element win a tie and rejects infinity, so with
        // nothing ahead the current element is returned.
        if (s < bestScore) {
            best = candidate;
            bestScore = s;
        }
    }
    return best;
}

rt::Dynamic ClickableList::iterator() {
    rt::registerClass<rt::ArrayIterator>();
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(rt::checkNotNull(list.get())), false));
}

void ClickableList::reflect(rt::ClassBuilder<ClickableList>& c) {
    using L = ClickableList;
    c.name("com.brellwick.quonda.ui.ClickableList")
        .parent<event::EventDispatcher>()
        .ctor<>()
        .field("list", &L::list)
        .field("oneColumn", &L::oneColumn)
        .method("clear", &L::clear)
        .method("add", &L::add)
        .method("remove", &L::remove)
        .method("getAtPos", &L::getAtPos)
        .method("getAdjacent", &L::getAdjacent)
        .method("iterator", &L::iterator)
        .staticProperty(
            "bounds", +[] { return bounds(); }, +[](rt::Ref<common::Bounds2D_Float> b) { bounds() = std::move(b); })
        .staticProperty(
            "point", +[] { return point(); }, +[](rt::Ref<renderer::Point2D> p) { point() = std::move(p); })
        .staticMethod("makeBounds", &L::makeBounds)
        .staticMethod("dist", &L::dist)
        .staticMethod("computeScore", &L::computeScore);
}

}  // namespace quonda::ui
