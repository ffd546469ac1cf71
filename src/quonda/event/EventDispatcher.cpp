#include "quonda/event/EventDispatcher.h"

#include <exception>
#include <vector>

#include "quonda/Application.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::event {

namespace {

using ListenerList = std::vector<rt::Ref<Listener>>;
// Lists are shared, never changed while shared: a running dispatch keeps its list alive
// by holding a second reference, and any change first copies a list that is held
// elsewhere. So nothing a listener does can pull a list out from under a dispatch.
using ListPtr = std::shared_ptr<ListenerList>;

ListenerList& writable(ListPtr& list) {
    if (list.use_count() > 1) list = std::make_shared<ListenerList>(*list);
    return *list;
}

// Stable insertion sort: the lists are sorted already except for the appended tail, so
// this is one pass in practice.
void sortList(ListenerList& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        rt::Ref<Listener> x = list[i];
        size_t j = i;
        while (j > 0 && EventDispatcher::sortByPriority(list[j - 1].get(), x.get()) > 0) {
            list[j] = std::move(list[j - 1]);
            --j;
        }
        list[j] = std::move(x);
    }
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
        s.live = std::make_shared<ListenerList>(1, rt::make<Listener>(listener, priority));
        return;
    }
    ListPtr& target = store_->listToChange(s);
    // A repeated registration keeps the first one and its priority.
    for (const auto& l : *target)
        if (l->match(listener)) return;
    ListenerList& list = writable(target);
    list.push_back(rt::make<Listener>(listener, priority));
    sortList(list);
}

void EventDispatcher::removeEventListener(const rt::String& type, const rt::Dynamic& listener) {
    if (!store_ || !store_->maps) return;
    TypeSlot* s = store_->find(type);
    if (!s || !s->live) return;
    ListPtr& target = store_->listToChange(*s);
    for (size_t i = 0; i < target->size(); ++i) {
        if ((*target)[i]->match(listener)) {
            ListenerList& list = writable(target);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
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
        for (const auto& l : *list) {
            const rt::Dynamic callback = l->callback;
            rt::call(callback, rt::Args(&arg, 1));
            if (event->cancelled) break;
        }
    } catch (...) {
        // The merge runs here too, so the type is unmarked and later dispatches see the
        // changes made before the error.
        if (outer) endDispatch(type);
        quonda::Application::throwCriticalError(rt::currentErrorValue());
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
    for (const auto& l : list) items.emplace_back(l);
    return rt::Dynamic(rt::makeArray(std::move(items)));
}

ListPtr arrayToList(const rt::Dynamic& v) {
    auto list = std::make_shared<ListenerList>();
    if (auto* a = v.as<rt::ArrayObj>())
        for (const auto& item : a->items)
            if (auto l = item.asRef<Listener>()) list->push_back(l);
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
            if (s.live)
                for (const auto& l : *s.live) t(l);
            if (s.pending)
                for (const auto& l : *s.pending) t(l);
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
