// ModHandler: the typed data entries, their merging and aliases, and the lookups of data
// entries, plain entries, windows and skins.

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Utils.h"
#include "quonda/data/EntryCopier.h"
#include "quonda/data/LoaderHost.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlDual.h"
#include "quonda/eventscript/XmlDualReverse.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/EnumValue.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/TreeReader.h"
#include "script/TreeValues.h"

namespace quonda::data {

using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlDual;
using eventscript::XmlDualReverse;
using eventscript::XmlPath;

namespace {

// Where each entry object stands in its type's order list, so that replacing the value of an
// id finds its slot without walking the list (a mod redefining one id many times would
// otherwise walk it once per redefinition). Objects are matched by identity, as the list's
// equality matches them; other values walk the list. The list is a field scripts can edit:
// a slot that no longer holds what the index says, or a value the index does not know, makes
// the index be read again from the list before it is trusted.
struct OrderIndex {
    rt::Ref<rt::ArrayObj> list;  // the list described
    std::unordered_map<const rt::RefObj*, std::set<size_t>> slots;
};

std::unordered_map<std::string, OrderIndex>& orderIndexes() {
    static auto& indexes = *new std::unordered_map<std::string, OrderIndex>();
    return indexes;
}

// Values matched by identity: objects other than enum values and functions, which compare
// by their contents.
const rt::RefObj* identityOf(const rt::Dynamic& v) {
    const rt::RefObj* p = v.asObject();
    if (!p || dynamic_cast<const rt::EnumValue*>(p) || dynamic_cast<const rt::Function*>(p)) return nullptr;
    return p;
}

void indexSlot(OrderIndex& index, const rt::Dynamic& value, size_t slot) {
    if (const rt::RefObj* p = identityOf(value)) index.slots[p].insert(slot);
}

void unindexSlot(OrderIndex& index, const rt::RefObj* p, size_t slot) {
    auto it = index.slots.find(p);
    if (it == index.slots.end()) return;
    it->second.erase(slot);
    if (it->second.empty()) index.slots.erase(it);
}

void readIndex(OrderIndex& index, rt::ArrayObj* order) {
    index.list = rt::Ref<rt::ArrayObj>(order);
    index.slots.clear();
    for (size_t i = 0; i < order->items.size(); ++i) indexSlot(index, order->items[i], i);
}

// The first slot of the list holding the object p, or the list's size when none does.
size_t firstSlotOf(OrderIndex& index, rt::ArrayObj* order, const rt::RefObj* p) {
    const auto& items = order->items;
    const auto lookup = [&]() -> size_t {
        auto it = index.slots.find(p);
        return it == index.slots.end() ? items.size() : *it->second.begin();
    };
    if (index.list.get() != order) readIndex(index, order);
    size_t slot = lookup();
    if (slot >= items.size() || items[slot].asObject() != p) {
        readIndex(index, order);
        slot = lookup();
    }
    return slot;
}

// The id map and the order list of a type, made when missing.
void ensureType(const rt::String& type, rt::StringMap*& ids, rt::ArrayObj*& order) {
    if (!ModHandler::data || !ModHandler::dataOrdered) {
        ModHandler::data = rt::make<rt::StringMap>();
        ModHandler::dataOrdered = rt::make<rt::StringMap>();
        orderIndexes().clear();
    }
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(type));
    ids = ModHandler::data->get(key).as<rt::StringMap>();
    if (!ids) {
        ModHandler::data->set(key, rt::Dynamic(rt::make<rt::StringMap>()));
        ModHandler::dataOrdered->set(key, rt::Dynamic(rt::makeArray()));
        ids = ModHandler::data->get(key).as<rt::StringMap>();
    }
    order = ModHandler::dataOrdered->get(key).as<rt::ArrayObj>();
    if (!order) {
        // A script replaced the list; the pair is made whole again.
        ModHandler::dataOrdered->set(key, rt::Dynamic(rt::makeArray()));
        order = ModHandler::dataOrdered->get(key).as<rt::ArrayObj>();
    }
}

rt::StringMap* idsOf(const rt::String& type) {
    if (type.isNull() || !ModHandler::data) return nullptr;
    return ModHandler::data->get(type).as<rt::StringMap>();
}

// Stores value under id and keeps the order list: the first slot holding the replaced value
// takes the new one, else the new one is appended (also when a script took the replaced
// value out of the list).
void storeInOrder(const rt::String& type, const rt::String& id, const rt::Dynamic& value) {
    rt::StringMap* ids;
    rt::ArrayObj* order;
    ensureType(type, ids, order);
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    const bool had = ids->exists(key);
    const rt::Dynamic old = ids->get(key);
    ids->set(key, value);
    OrderIndex& index = orderIndexes()[rt::StringMap::keyOf(rt::Dynamic(type)).str()];
    if (index.list.get() != order) readIndex(index, order);
    auto& items = order->items;
    size_t slot = items.size();
    if (had) {
        if (const rt::RefObj* p = identityOf(old)) {
            slot = firstSlotOf(index, order, p);
        } else {
            for (size_t i = 0; i < items.size(); ++i)
                if (rt::dynamicEquals(items[i], old)) {
                    slot = i;
                    break;
                }
        }
    }
    if (slot < items.size()) {
        if (const rt::RefObj* p = identityOf(items[slot])) unindexSlot(index, p, slot);
        items[slot] = value;
    } else {
        items.push_back(value);
    }
    indexSlot(index, value, slot);
}

rt::Dynamic attr(const rt::Ref<platform::Xml>& xml, const char* name) {
    return rt::checkNotNull(xml.get())->get(rt::String(name));
}

// The "init" children of a merged view, in its iteration order.
std::vector<rt::Ref<platform::Xml>> initElements(const rt::Ref<IXml>& view) {
    std::vector<rt::Ref<platform::Xml>> out;
    const rt::Dynamic it = view->elementsNamed(rt::String("init"));
    rt::NativeIterator& walk = rt::NativeIterator::from(it);
    while (walk.hasNext()) {
        const rt::Dynamic next = walk.nextValue();
        if (auto* x = next.as<platform::Xml>())
            out.emplace_back(x);
        else if (auto* v = next.as<IXml>())
            out.push_back(v->getXmlForAttr(rt::String()));
    }
    return out;
}

void runInitScripts(const rt::String& type, const rt::String& id, const script::ExprPtr& init,
                    const rt::Ref<IXml>& view, const rt::Ref<rt::AnonObj>& entry) {
    try {
        rt::Ref<rt::StringMap> entryVars = EventHandler::createVariables();
        entryVars->set("this", rt::Dynamic(entry));
        rt::Ref<script::Locals> locals = ModHandler::currentHandler ? ModHandler::currentHandler->locals : nullptr;
        if (init) EventHandler::interpret(init, entryVars, locals);
        std::vector<rt::Ref<platform::Xml>> inits = initElements(view);
        for (auto it = inits.rbegin(); it != inits.rend(); ++it) {
            try {
                EventHandler::executeOrThrow(*it, rt::String(), entryVars, locals);
            } catch (...) {
                const rt::Dynamic error = EventHandler::caughtError();
                rt::Ref<platform::Xml> first = (*it)->firstChild();
                const rt::String source = first ? first->get_nodeValue() : rt::String();
                common::Utils::printExceptionTrace(rt::Dynamic("Script Error: " + rt::toText(error).str() + "\n" +
                                                               rt::toText(common::Lang::escape(source)).str()));
            }
        }
    } catch (...) {
        ModHandler::logLine(type.str() + " Create Error for '" + rt::toText(rt::Dynamic(id)).str() +
                            "': " + rt::toText(EventHandler::caughtError()).str());
    }
}

// How many definitions deep a view's chain of parents goes, counted up to the limit.
int32_t mergeDepth(const rt::Dynamic& view) {
    int32_t depth = 0;
    for (const rt::Dynamic* v = &view; depth <= ModHandler::kMaxExtendsDepth; ++depth) {
        auto* dual = v->as<XmlDual>();
        if (!dual) break;
        v = &dual->second;
    }
    return depth;
}

}  // namespace

void ModHandler::parseData(const rt::String& type, const rt::Dynamic& init, const rt::Ref<platform::Xml>& xml,
                           const rt::String& path) {
    parseDataExpr(type, init.isNull() ? nullptr : script::TreeReader::expr(init), xml, path);
}

void ModHandler::parseDataExpr(const rt::String& type, const script::ExprPtr& init, const rt::Ref<platform::Xml>& xml,
                               const rt::String& path) {
    rt::StringMap* ids;
    rt::ArrayObj* order;
    ensureType(type, ids, order);
    const rt::String id = rt::argToString(attr(xml, "id"));
    const rt::String typeText = rt::toText(rt::Dynamic(type));
    const rt::String idKey = rt::StringMap::keyOf(rt::Dynamic(id));
    const rt::Dynamic extends = attr(xml, "extends");
    if (ids->exists(idKey) && !(extends.isString() && extends.asString() == id))
        logLine("Overwrite Data[" + typeText.str() + "]: " + rt::toText(rt::Dynamic(id)).str());
    const rt::Dynamic equals = attr(xml, "equals");
    if (!equals.isNull()) {
        const rt::String target = rt::StringMap::keyOf(equals);
        if (ids->exists(target))
            storeInOrder(type, id, ids->get(target));
        else
            logLine("No Data[" + typeText.str() + "] found: " + rt::toText(equals).str());
        return;
    }
    const rt::Dynamic lookup =
        rt::makeFunction([type](rt::Args a) { return getData(type, rt::argToString(rt::argOr(a, 0)), true); }, 1);
    rt::Ref<IXml> view = makeXML(xml, path, lookup, false);
    auto entry = rt::make<rt::AnonObj>();
    entry->set("id", rt::Dynamic(id));
    entry->set("xml", rt::Dynamic(view));
    runInitScripts(typeText, id, init, view, entry);
    setData(type, id, rt::Dynamic(entry));
}

void ModHandler::setData(const rt::String& type, const rt::String& id, const rt::Dynamic& value) {
    storeInOrder(type, id, value);
    if (value.isNull()) return;
    // Always a copy of this stored value, even when called through a copy.
    // By name: the value is whatever a data kind or a script's setData stored (an entry
    // object, a script's anonymous object); its field "copy" is set as scripts would set it.
    rt::writeMember(value, "copy", rt::bindMethod(rt::make<EntryCopier>(value), &EntryCopier::copy), false);
}

rt::Dynamic ModHandler::getData(const rt::String& type, const rt::String& id, bool warn) {
    if (id.isNull()) return rt::Dynamic();
    rt::StringMap* ids = idsOf(type);
    if (!ids) return rt::Dynamic();
    if (!ids->exists(id)) {
        if (warn) logLine("No Data[" + type.str() + "] found: " + id.str());
        return rt::Dynamic();
    }
    return ids->get(id);
}

bool ModHandler::dataExists(const rt::String& type, const rt::String& id) {
    rt::StringMap* ids = idsOf(type);
    return ids && !id.isNull() && ids->exists(id);
}

rt::Dynamic ModHandler::getDataByType(const rt::String& type) {
    rt::ArrayObj* order = type.isNull() || !dataOrdered ? nullptr : dataOrdered->get(type).as<rt::ArrayObj>();
    rt::Ref<rt::ArrayBase> list = order ? rt::Ref<rt::ArrayBase>(order) : rt::Ref<rt::ArrayBase>(rt::makeArray());
    // The list itself, so that changes made while iterating are seen.
    return rt::Dynamic(rt::make<rt::ArrayIterator>(list, false));
}

rt::Ref<rt::ArrayObj> ModHandler::getDataArray(const rt::String& type) {
    rt::ArrayObj* order = type.isNull() || !dataOrdered ? nullptr : dataOrdered->get(type).as<rt::ArrayObj>();
    return order ? rt::makeArray(order->items) : nullptr;
}

rt::Dynamic ModHandler::copyData(const rt::Dynamic& value) {
    auto copy = rt::make<rt::AnonObj>();
    rt::Ref<rt::ArrayObj> names = rt::fieldNames(value);
    for (const rt::Dynamic& n : names->items) {
        const rt::String name = rt::toText(n);
        // By name: the value is data's or a script's anonymous object.
        copy->set(name.view(), rt::readMember(value, name.view(), false));
    }
    return rt::Dynamic(copy);
}

rt::Ref<IXml> ModHandler::makeXML(const rt::Ref<platform::Xml>& xml, const rt::String& path, const rt::Dynamic& lookup,
                                  bool append) {
    const rt::Dynamic lookupView = rt::makeFunction(
        [lookup](rt::Args a) {
            const rt::Dynamic parent = rt::call(lookup, {rt::argOr(a, 0)});
            // By name: a data entry is whatever its kind's loader made.
            return parent.isNull() ? rt::Dynamic() : rt::readMember(parent, "xml", false);
        },
        1);
    return makeXML2(xml, path, lookupView, append);
}

rt::Ref<IXml> ModHandler::makeXML2(const rt::Ref<platform::Xml>& xml, const rt::String& path, const rt::Dynamic& lookup,
                                   bool append) {
    rt::Ref<IXml> view = rt::make<XmlPath>(xml, path);
    const rt::Dynamic extendAppend = attr(xml, "extendAppend");
    if (!extendAppend.isNull()) append = extendAppend.isString() && extendAppend.asString().view() == "true";
    const rt::Dynamic extends = attr(xml, "extends");
    if (extends.isNull() || lookup.isNull()) return view;
    const rt::Dynamic parent = rt::call(lookup, {extends});
    if (!parent.as<IXml>()) return view;
    // Every level of a merged view is a step of recursion when it is read.
    if (mergeDepth(parent) >= kMaxExtendsDepth)
        rt::throwError("More than " + std::to_string(kMaxExtendsDepth) +
                       " levels of extends at: " + rt::toText(extends).str());
    if (append) return rt::make<XmlDualReverse>(rt::Dynamic(view), parent);
    return rt::make<XmlDual>(rt::Dynamic(view), parent);
}

script::ExprPtr ModHandler::getExprTree(const rt::Ref<platform::Xml>& xml, const rt::String& name) {
    if (!rt::checkNotNull(xml.get())->firstChild()) return nullptr;
    try {
        return EventHandler::parseXml(xml, rt::String());
    } catch (...) {
        logLine("Parse Error: " + rt::toText(EventHandler::caughtError()).str() + " " +
                rt::toText(rt::Dynamic(name)).str());
        return nullptr;
    }
}

rt::Dynamic ModHandler::getExpr(const rt::Ref<platform::Xml>& xml, const rt::String& name) {
    script::ExprPtr tree = getExprTree(xml, name);
    return tree ? script::TreeValues::expr(tree.get()) : rt::Dynamic();
}

// ---- plain entries ----------------------------------------------------------------------------

int32_t ModHandler::_getEntryById(const rt::String& id) {
    if (!entries) return -1;
    for (size_t i = 0; i < entries->items.size(); ++i) {
        auto* view = entries->items[i].as<IXml>();
        const rt::String own = view ? view->get(rt::String("id")) : rt::String();
        if (own == id) return static_cast<int32_t>(i);
    }
    return -1;
}

rt::Dynamic ModHandler::_getEntryXml(const rt::String& id) {
    const int32_t i = _getEntryById(id);
    return i < 0 ? rt::Dynamic() : entries->items[static_cast<size_t>(i)];
}

rt::Dynamic ModHandler::getEntryById(const rt::String& id) {
    const int32_t i = _getEntryById(id);
    if (i >= 0) return entries->items[static_cast<size_t>(i)];
    return entries && !entries->items.empty() ? entries->items.front() : rt::Dynamic();
}

// ---- windows and skins ------------------------------------------------------------------------

rt::Dynamic ModHandler::getWindow(const rt::String& id) {
    return windows ? windows->get(rt::StringMap::keyOf(rt::Dynamic(id))) : rt::Dynamic();
}

rt::Dynamic ModHandler::getWindowUI(const rt::String& id) {
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    if (window_ui && window_ui->exists(key)) return window_ui->get(key);
    return LoaderHost::noWindowSkin();
}

rt::Dynamic ModHandler::getButtonUI(const rt::String& id) {
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    ensureFallbackSkins();
    return button_ui && button_ui->exists(key) ? button_ui->get(key) : unknown_button;
}

rt::Dynamic ModHandler::getScrollUI(const rt::String& id) {
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    ensureFallbackSkins();
    return scroll_ui && scroll_ui->exists(key) ? scroll_ui->get(key) : unknown_scroll;
}

rt::Dynamic ModHandler::getProgressUI(const rt::String& id) {
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    ensureFallbackSkins();
    return progress_ui && progress_ui->exists(key) ? progress_ui->get(key) : unknown_progress;
}

}  // namespace quonda::data
