#include "quonda/event/EventDispatcher.h"

#include <exception>
#include <functional>
#include <typeinfo>
#include <vector>

#include "quonda/event/CriticalError.h"
#include "quonda/event/SlotIndex.h"
#include "runtime/ArrayObj.h"
#include "runtime/BoundBuiltin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::event {

namespace {

// Lists at least this long find registrations through their key index; shorter ones are
// searched in full, which costs less than hashing at that size.
constexpr size_t kIndexFrom = 32;

// Folds what a function reports to the collector into one hash.
class ReferenceHash final : public rt::Tracer {
public:
    size_t hash = 0;
    bool any = false;

protected:
    void visit(rt::RefObj* o) override {
        hash = hash * 1000003u ^ std::hash<const void*>()(o);
        any = true;
    }
};

// A key that registrations matching one another share, so a long list finds one by
// hashing instead of comparing with every entry. Bound methods compare by what they are
// bound to and report only that to the collector; members read by name are keyed by
// their receiver (or, when static, by the member); a function equal only to itself
// reports what it holds for life, or is keyed by itself when it holds nothing. Values
// that are not functions, and members of strings, arrays and maps read by name, share
// one key each: they only ever cost a search among themselves.
size_t listenerKey(const rt::Dynamic& f) {
    rt::RefObj* o = f.asObject();
    if (!o || o->valueKind() != rt::ValueKind::Function) return 0;
    auto* fn = static_cast<rt::Function*>(o);
    // Both kinds are final: their type alone tells them, at less than a cast's cost.
    const std::type_info& kind = typeid(*fn);
    if (kind == typeid(rt::BoundMember)) {
        const auto* m = static_cast<rt::BoundMember*>(fn);
        const void* receiver = m->self().asObject();
        return std::hash<const void*>()(receiver ? receiver : static_cast<const void*>(m->member()));
    }
    if (kind == typeid(rt::BoundBuiltin)) return 1;
    ReferenceHash refs;
    fn->traverse(refs);
    return refs.any ? refs.hash : std::hash<const void*>()(fn);
}

// One type's registrations in call order: higher priorities first, equal ones in the order
// they came. A removal leaves a hole, closed up once holes make half the list, so removing
// from a long list shifts nothing each time; a long list keeps the slots of each key, so
// finding a registration (to refuse a repeat, or to remove it) costs no scan of the rest.
// Registering, finding and removing therefore cost the same however long the list grows.
class ListenerList {
public:
    size_t size() const { return slots_.size() - holes_; }
    bool empty() const { return size() == 0; }

    // The registrations in call order.
    template <class F>
    void forEach(F&& f) const {
        for (const auto& l : slots_)
            if (l) f(l);
    }
    // The registrations in call order, with a null in each hole.
    const std::vector<rt::Ref<Listener>>& slots() const { return slots_; }
    // The first registration; the list must not be empty.
    const rt::Ref<Listener>& front() const {
        for (const auto& l : slots_)
            if (l) return l;
        return slots_.front();
    }

    // Takes a registration in call order without sorting: the by-name views.
    void append(rt::Ref<Listener> l) {
        slots_.push_back(std::move(l));
        dropIndex();
    }

    // The slot of the first registration matching f, or -1.
    int64_t find(const rt::Dynamic& f) {
        if (size() >= kIndexFrom && !indexed_) buildIndex();
        if (!indexed_) {
            for (size_t i = 0; i < slots_.size(); ++i)
                if (slots_[i] && slots_[i]->match(f)) return static_cast<int64_t>(i);
            return -1;
        }
        int64_t best = -1;
        index_.forEachSlot(listenerKey(f), [&](uint32_t at) {
            const auto slot = static_cast<int64_t>(at);
            if ((best < 0 || slot < best) && slots_[at]->match(f)) best = slot;
        });
        return best;
    }

    // Places l after every registration of its priority or a higher one.
    void add(rt::Ref<Listener> l) {
        size_t at = slots_.size();
        while (at > 0 && (!slots_[at - 1] || EventDispatcher::sortByPriority(slots_[at - 1].get(), l.get()) > 0)) --at;
        // Holes just before the place are taken as they are.
        if (at < slots_.size() && !slots_[at]) {
            slots_[at] = std::move(l);
            --holes_;
            indexSlot(at);
            return;
        }
        if (at == slots_.size()) {
            slots_.push_back(std::move(l));
            indexSlot(at);
            return;
        }
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
        dropIndex();
    }

    void removeAt(size_t slot) {
        if (indexed_) unindexSlot(slot);
        slots_[slot] = nullptr;
        if (++holes_ * 2 > slots_.size()) compact();
    }

private:
    std::vector<rt::Ref<Listener>> slots_;
    size_t holes_ = 0;
    // Key of a registration's callback -> its slot; kept only while indexed_.
    SlotIndex index_;
    bool indexed_ = false;

    void dropIndex() {
        index_.clear();
        indexed_ = false;
    }
    void buildIndex() {
        index_.clear();
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i]) index_.insert(listenerKey(slots_[i]->callback), static_cast<uint32_t>(i));
        indexed_ = true;
    }
    void indexSlot(size_t slot) {
        if (indexed_) index_.insert(listenerKey(slots_[slot]->callback), static_cast<uint32_t>(slot));
    }
    void unindexSlot(size_t slot) { index_.erase(listenerKey(slots_[slot]->callback), static_cast<uint32_t>(slot)); }
    // The index follows the moved slots in place: a long list emptied one removal at a time
    // (every row of a list leaving the stage) compacts again and again, and rebuilding the
    // index each time would make a new entry for every registration left.
    void compact() {
        // Kept from one compaction to the next: a long list's map is large enough that
        // making it afresh each time costs more than the renumbering.
        thread_local std::vector<uint32_t> moved;
        moved.resize(indexed_ ? slots_.size() : 0);
        size_t to = 0;
        for (size_t from = 0; from < slots_.size(); ++from) {
            if (!slots_[from]) continue;
            if (indexed_) moved[from] = static_cast<uint32_t>(to);
            if (to != from) slots_[to] = std::move(slots_[from]);
            ++to;
        }
        slots_.resize(to);
        holes_ = 0;
        if (indexed_) index_.renumber(moved);
    }
};

// Lists are shared, never changed while shared: a running dispatch keeps its list alive
// by holding a second reference, and any change first copies a list that is held
// elsewhere. So nothing a listener does can pull a list out from under a dispatch.
using ListPtr = std::shared_ptr<ListenerList>;

ListenerList& writable(ListPtr& list) {
    if (list.use_count() > 1) list = std::make_shared<ListenerList>(*list);
    return *list;
}

// How far ahead of the call a long dispatch fetches the records and then their functions:
// thousands of listeners (one per tweened sprite on the stage) are each a few cache misses
// apart, and fetching them while earlier calls run hides most of that wait.
constexpr size_t kAheadRecord = 8;
constexpr size_t kAheadFunction = 4;

void prefetchAhead(const std::vector<rt::Ref<Listener>>& slots, size_t i) {
    if (i + kAheadRecord < slots.size())
        if (const Listener* r = slots[i + kAheadRecord].get()) __builtin_prefetch(r);
    if (const Listener* r = slots[i + kAheadFunction].get()) {
        // A bound method's object and member sit past the first line of the function.
        if (const auto* f = reinterpret_cast<const char*>(r->callback.asObject())) {
            __builtin_prefetch(f);
            __builtin_prefetch(f + 64);
        }
    }
}

// The list held by the dispatch holds the record, and the record the function it was made
// with: that one is called with no reference of its own (the per-listener cost of a long
// list). A callback rewritten by name is copied first, since the call may rewrite it again;
// a function is called straight, anything else takes the checked path and its error.
void callListener(const Listener& l, rt::Args args) {
    if (rt::RefObj* held = l.heldFunction()) {
        static_cast<rt::Function*>(held)->callHeld(args);
        return;
    }
    const rt::Dynamic callback = l.callback;
    rt::RefObj* f = callback.asObject();
    if (f && f->valueKind() == rt::ValueKind::Function)
        static_cast<rt::Function*>(f)->call(args);
    else
        rt::call(callback, args);
}

}  // namespace

// One event type's entries in the three maps.
struct TypeSlot {
    rt::String type;
    ListPtr live;             // entry of __eventMap; null when the type has none
    ListPtr pending;          // entry of __newEventMap
    int8_t dispatching = -1;  // entry of __dispatching: -1 none, 0 false, 1 true (marked)

    bool marked() const { return dispatching == 1; }
    bool unused() const { return !live && !pending && dispatching < 0; }
};

struct EventDispatcher::Store {
    bool maps = false;  // __eventMap and __newEventMap exist
    // Dispatchers have few event types; a linear search beats hashing at that size.
    std::vector<TypeSlot> slots;

    TypeSlot* find(const rt::String& type) {
        for (auto& s : slots)
            if (s.type == type) return &s;
        return nullptr;
    }

    TypeSlot& obtain(const rt::String& type) {
        if (TypeSlot* s = find(type)) return *s;
        slots.push_back(TypeSlot{type, nullptr, nullptr, -1});
        return slots.back();
    }

    bool anyLive() const {
        for (auto& s : slots)
            if (s.live) return true;
        return false;
    }

    void prune() {
        std::erase_if(slots, [](const TypeSlot& s) { return s.unused(); });
    }

    // Creating the maps again starts a new, empty __dispatching.
    void createMaps() {
        maps = true;
        for (auto& s : slots) s.dispatching = -1;
        prune();
    }

    // __dispatching survives the other two maps.
    void dropMaps() {
        maps = false;
        for (auto& s : slots) {
            s.live.reset();
            s.pending.reset();
        }
        prune();
    }

    // The list a change goes to: a marked type's pending list (a copy of its live list,
    // made on the first change), else the live list.
    ListPtr& listToChange(TypeSlot& s) {
        if (!s.marked()) return s.live;
        if (!s.pending) s.pending = s.live ? std::make_shared<ListenerList>(*s.live) : std::make_shared<ListenerList>();
        return s.pending;
    }
};

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListener(const rt::String& type, const rt::Dynamic& listener, int32_t priority) {
    if (!store_) store_ = std::make_unique<Store>();
    if (!store_->maps) store_->createMaps();
    TypeSlot& s = store_->obtain(type);
    if (!s.live) {
        s.live = std::make_shared<ListenerList>();
        s.live->add(rt::make<Listener>(listener, priority));
        return;
    }
    ListPtr& target = store_->listToChange(s);
    // A repeated registration keeps the first one and its priority.
    if (target->find(listener) >= 0) return;
    writable(target).add(rt::make<Listener>(listener, priority));
}

void EventDispatcher::removeEventListener(const rt::String& type, const rt::Dynamic& listener) {
    if (!store_ || !store_->maps) return;
    TypeSlot* s = store_->find(type);
    if (!s || !s->live) return;
    ListPtr& target = store_->listToChange(*s);
    if (const int64_t slot = target->find(listener); slot >= 0) writable(target).removeAt(static_cast<size_t>(slot));
    if (s->marked()) return;
    if (s->live->empty()) s->live.reset();
    if (!store_->anyLive())
        store_->dropMaps();
    else
        store_->prune();  // objects that listen to ever new types must not collect empty slots
}

bool EventDispatcher::hasEventListener(const rt::String& type) {
    if (!store_ || !store_->maps) return false;
    const TypeSlot* s = store_->find(type);
    if (!s) return false;
    if (s->marked() && s->pending) return !s->pending->empty();
    return s->live != nullptr;
}

const rt::Dynamic* EventDispatcher::soleListener(const rt::String& type) const {
    if (!store_ || !store_->maps) return nullptr;
    TypeSlot* s = store_->find(type);
    if (!s || s->marked() || !s->live || s->live->size() != 1) return nullptr;
    s->dispatching = 0;
    return &s->live->front()->callback;
}

bool EventDispatcher::dispatchEvent(Event* event) {
    return dispatchThrough(event, [](const Listener& l, rt::Args args) { callListener(l, args); });
}

bool EventDispatcher::dispatchGuarded(Event* event, ListenerFailure onFailure) {
    return dispatchThrough(event, [onFailure](const Listener& l, rt::Args args) {
        // The record stays held by the dispatch's list, even when the listener removes itself.
        try {
            callListener(l, args);
        } catch (const rt::ScriptException& e) {
            onFailure(l, e);
        }
    });
}

template <class Call>
bool EventDispatcher::dispatchThrough(Event* event, Call call) {
    if (!store_ || !store_->maps || !event) return false;
    // Events are often dispatched again by the same dispatcher; skip the reference swap.
    if (event->source.asObject() != this) event->source = rt::Dynamic(static_cast<rt::RefObj*>(this));
    // A listener may retype the event; the dispatch ends for the type it began with.
    const rt::String type = event->type;
    TypeSlot* s = store_->find(type);
    ListPtr list;
    bool outer = false;
    if (s && s->marked()) {
        // Re-entry: the same type dispatched again from one of its own listeners runs over
        // the type's current list and leaves the mark and pending list to the outer one.
        list = s->pending ? s->pending : s->live;
        if (!list) return false;
    } else {
        if (!s || !s->live) return false;
        list = s->live;
        s->dispatching = 1;
        outer = true;
    }
    // A listener may drop the last outside reference to this dispatcher; the argument keeps
    // the event alive, and each call holds its own function value, which the listener
    // could otherwise replace by name while it runs.
    const rt::Ref<EventDispatcher> self(this);
    try {
        const rt::Dynamic arg(static_cast<rt::RefObj*>(event));
        const std::vector<rt::Ref<Listener>>& slots = list->slots();
        for (size_t i = 0, n = slots.size(); i < n; ++i) {
            if (i + kAheadFunction < n) prefetchAhead(slots, i);
            if (!slots[i]) continue;
            call(*slots[i], rt::Args(&arg, 1));
            if (event->cancelled) break;
        }
    } catch (...) {
        // The merge runs here too, so the type is unmarked and later dispatches see the
        // changes made before the error.
        if (outer) endDispatch(type);
        CriticalError::raise(rt::currentErrorValue());
        return true;
    }
    if (outer) endDispatch(type);
    return true;
}

void EventDispatcher::endDispatch(const rt::String& type) {
    if (!store_) return;
    TypeSlot* s = store_->find(type);
    if (!s) return;
    if (s->pending) {
        if (s->pending->empty())
            s->live.reset();
        else
            s->live = s->pending;
        s->pending.reset();
    }
    s->dispatching = 0;
    if (!store_->anyLive()) store_->dropMaps();
}

int32_t EventDispatcher::sortByPriority(Listener* a, Listener* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    if (a->priority == b->priority) return 0;
    return a->priority > b->priority ? -1 : 1;
}

// ---- by-name views ----

namespace {

rt::Dynamic listToArray(const ListenerList& list) {
    std::vector<rt::Dynamic> items;
    items.reserve(list.size());
    list.forEach([&](const rt::Ref<Listener>& l) { items.emplace_back(l); });
    return rt::Dynamic(rt::makeArray(std::move(items)));
}

ListPtr arrayToList(const rt::Dynamic& v) {
    auto list = std::make_shared<ListenerList>();
    if (auto* a = v.as<rt::ArrayObj>())
        for (const auto& item : a->items)
            if (auto l = item.asRef<Listener>()) list->append(l);
    return list;
}

}  // namespace

rt::Dynamic EventDispatcher::getDispatchingMap() const {
    if (!store_) return rt::Dynamic();
    auto map = rt::make<rt::StringMap>();
    for (const auto& s : store_->slots)
        if (s.dispatching >= 0) map->set(s.type, rt::Dynamic(s.dispatching == 1));
    return rt::Dynamic(map);
}

rt::Dynamic EventDispatcher::getEventMap() const {
    if (!store_ || !store_->maps) return rt::Dynamic();
    auto map = rt::make<rt::StringMap>();
    for (const auto& s : store_->slots)
        if (s.live) map->set(s.type, listToArray(*s.live));
    return rt::Dynamic(map);
}

rt::Dynamic EventDispatcher::getNewEventMap() const {
    if (!store_ || !store_->maps) return rt::Dynamic();
    auto map = rt::make<rt::StringMap>();
    for (const auto& s : store_->slots)
        if (s.pending) map->set(s.type, listToArray(*s.pending));
    return rt::Dynamic(map);
}

void EventDispatcher::setDispatchingMap(const rt::Dynamic& v) {
    auto* map = v.as<rt::StringMap>();
    if (!store_) {
        if (!map) return;
        store_ = std::make_unique<Store>();
    }
    for (auto& s : store_->slots) s.dispatching = -1;
    if (map)
        for (const auto& key : map->keys()) store_->obtain(key).dispatching = rt::argToBool(map->get(key)) ? 1 : 0;
    store_->prune();
}

void EventDispatcher::setEventMap(const rt::Dynamic& v) {
    auto* map = v.as<rt::StringMap>();
    if (!map) {
        if (store_) store_->dropMaps();
        return;
    }
    if (!store_) store_ = std::make_unique<Store>();
    store_->maps = true;
    for (auto& s : store_->slots) s.live.reset();
    for (const auto& key : map->keys()) store_->obtain(key).live = arrayToList(map->get(key));
    store_->prune();
}

void EventDispatcher::setNewEventMap(const rt::Dynamic& v) {
    auto* map = v.as<rt::StringMap>();
    if (!store_) {
        if (!map) return;
        store_ = std::make_unique<Store>();
    }
    for (auto& s : store_->slots) s.pending.reset();
    if (map)
        for (const auto& key : map->keys()) store_->obtain(key).pending = arrayToList(map->get(key));
    store_->prune();
}

void EventDispatcher::traverse(rt::Tracer& t) {
    if (store_) {
        for (const auto& s : store_->slots) {
            if (s.live) s.live->forEach([&](const rt::Ref<Listener>& l) { t(l); });
            if (s.pending) s.pending->forEach([&](const rt::Ref<Listener>& l) { t(l); });
        }
    }
    IEventDispatcher::traverse(t);
}

void EventDispatcher::clearReferences() {
    store_.reset();
    IEventDispatcher::clearReferences();
}

void EventDispatcher::reflect(rt::ClassBuilder<EventDispatcher>& c) {
    c.name("com.brellwick.quonda.event.EventDispatcher")
        .parent<IEventDispatcher>()
        .ctor<>()
        .computedField("__dispatching", &EventDispatcher::getDispatchingMap, &EventDispatcher::setDispatchingMap)
        .computedField("__eventMap", &EventDispatcher::getEventMap, &EventDispatcher::setEventMap)
        .computedField("__newEventMap", &EventDispatcher::getNewEventMap, &EventDispatcher::setNewEventMap)
        .method("addEventListener", &EventDispatcher::addEventListener)
        .method("dispatchEvent", &EventDispatcher::dispatchEvent)
        .method("hasEventListener", &EventDispatcher::hasEventListener)
        .method("removeEventListener", &EventDispatcher::removeEventListener)
        .staticMethod("__sortByPriority", &EventDispatcher::sortByPriority);
}

}  // namespace quonda::event
