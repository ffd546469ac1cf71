// Item requests: an object pulls items up the conveyor belts that lead into it.

#include "quonda/common/ByName.h"
#include "quonda/common/Storage.h"
#include "runtime/ArrayBase.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/BaseObjectInfo.h"
#include "world/objects/Object.h"

namespace world {

namespace {

// By name: a request record is a script's anonymous object.
rt::Dynamic requestField(const rt::Dynamic& o, const char* name) {
    return rt::readMember(o, name, true);
}

int32_t countOf(const rt::Dynamic& stack) {
    const rt::Dynamic c = requestField(stack, "count");
    return c.isNull() ? 0 : rt::toInt(c);
}

// The belt search's filters: every loose item, and the objects that take requests.
rt::Dynamic anyItemFilter() {
    return rt::makeFunction([](rt::Args) { return rt::Dynamic(true); }, 1);
}

rt::Dynamic requestingObjectFilter() {
    return rt::makeFunction(
        [](rt::Args args) {
            return rt::Dynamic(args.size() > 0 &&
                               Area::allowsRequestItem(rt::Ref<BaseObject>(args[0].as<BaseObject>())));
        },
        1);
}

// Whether the requested stack names the same kind and values as the loose item's stack.
bool sameKind(const rt::Dynamic& wanted, const rt::Dynamic& stack) {
    // By name: the wanted stack is the requesting script's, and the loose stack may be a
    // script's own object; info and storage are their properties.
    if (requestField(wanted, "info").asObject() != requestField(stack, "info").asObject()) return false;
    auto* a = requestField(wanted, "storage").as<quonda::common::Storage>();
    auto* b = requestField(stack, "storage").as<quonda::common::Storage>();
    if (!a || !b) return a == b;
    return a->is(b);
}

}  // namespace

rt::Dynamic Object::followIncomingBelts(const rt::Dynamic& results, const rt::Dynamic& itemFilter,
                                        const rt::Dynamic& objectFilter) {
    const rt::Dynamic list = results.isNull() ? rt::Dynamic(rt::make<rt::ArrayObj>()) : results;
    // By name: params is the definition's anonymous object, which data and scripts fill.
    const rt::Dynamic edges = info ? rt::readMember(info->params, "getEdgeTiles", false) : rt::Dynamic();
    if (!rt::isFunctionValue(edges) || !area) return list;
    // Held: the edge script may take this object out of its area.
    const rt::Ref<Area> searched = area;
    const rt::Dynamic self{rt::Ref<Object>(this)};
    const rt::Dynamic tiles = rt::callFunction(rt::Dynamic(), edges, std::vector<rt::Dynamic>{self});
    if (tiles.isNull()) return list;
    return rt::Dynamic(searched->followIncomingBelts(tiles.asRef<rt::ArrayObj>(), list.asRef<rt::ArrayObj>(), itemFilter,
                                                     objectFilter, rt::Ref<BaseObject>(this)));
}

// One search of this object's incoming belts into the shared list; each record it added
// (and only those: later searches append their own) goes to onItem (loose item, node) or
// onObject (giver, node) in list order.
void Object::forEachIncoming(const rt::Dynamic& results, const RecordVisitor& onItem, const RecordVisitor& onObject) {
    const rt::Dynamic list = results.isNull() ? rt::Dynamic(rt::make<rt::ArrayObj>()) : results;
    auto* records = rt::checkNotNull(list.as<rt::ArrayBase>());
    const int32_t first = records->length();
    followIncomingBelts(list, anyItemFilter(), requestingObjectFilter());
    const int32_t end = records->length();
    for (int32_t i = first; i < end; ++i) {
        const rt::Dynamic record = records->get(i);
        rt::checkNotNull(record.asObject());
        // By name: the list is the caller's, which a script may hand in with records of its
        // own beside those the area's search put there.
        const rt::Dynamic loose = requestField(record, "item");
        const rt::Dynamic node = requestField(record, "node");
        if (!loose.isNull())
            onItem(loose, node, list);
        else
            onObject(requestField(record, "object"), node, list);
    }
}

void Object::requestItems(const rt::Dynamic& items, const rt::Dynamic& results) {
    rt::Ref<rt::ArrayBase> wanted(rt::checkNotNull(items.as<rt::ArrayBase>()));
    forEachIncoming(
        results,
        [&](const rt::Dynamic& loose, const rt::Dynamic& node, const rt::Dynamic&) {
            // By name: the loose item's record may be one a script put in the list, and the
            // wanted stacks (their count too) are the requesting script's.
            const rt::Dynamic stack = requestField(loose, "item");
            // Every matching stack counts the same loose item.
            for (int32_t k = 0; k < wanted->length(); ++k) {
                const rt::Dynamic w = wanted->get(k);
                rt::checkNotNull(w.asObject());
                if (countOf(w) < 1 || !sameKind(w, stack)) continue;
                rt::writeMember(loose, "path", node, false);
                quonda::common::callByName(w, "set_count", {rt::Dynamic(countOf(w) - countOf(stack))});
            }
        },
        [&](const rt::Dynamic& giver, const rt::Dynamic& node, const rt::Dynamic& list) {
            auto* base = rt::checkNotNull(giver.as<BaseObject>());
            for (int32_t k = 0; k < wanted->length(); ++k) {
                const rt::Dynamic w = wanted->get(k);
                rt::checkNotNull(w.asObject());
                if (countOf(w) >= 1) base->withdrawItem(w, node);
            }
            if (auto* next = giver.as<Object>()) next->requestItems(items, list);
        });
}

void Object::requestItemFunc(const rt::Dynamic& f, const rt::Dynamic& results) {
    forEachIncoming(
        results,
        [&](const rt::Dynamic& loose, const rt::Dynamic& node, const rt::Dynamic&) {
            // A loose item is claimed whole.
            // By name: the loose item's record may be one a script put in the list.
            const rt::Dynamic n =
                rt::callFunction(rt::Dynamic(), f, std::vector<rt::Dynamic>{requestField(loose, "item")});
            if (!n.isNull() && rt::toNumber(n) > 0) rt::writeMember(loose, "path", node, false);
        },
        [&](const rt::Dynamic& giver, const rt::Dynamic& node, const rt::Dynamic& list) {
            rt::checkNotNull(giver.as<BaseObject>())->withdrawItemFunc(f, node);
            if (auto* next = giver.as<Object>()) next->requestItemFunc(f, list);
        });
}

}  // namespace world
