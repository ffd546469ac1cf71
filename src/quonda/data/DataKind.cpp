/*
 * Turns a "data" element into a new element kind. declare() builds the element's expression tree
 * once and stores a function under the type's name; that function later passes each element of the
 * type, with the tree, to ModHandler::parseDataExpr().
 */
#include "quonda/data/DataKind.h"

#include <string>
#include <utility>

#include "platform/Xml.h"
#include "quonda/data/ModHandler.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::data {

DataKind::DataKind(rt::Ref<rt::StringMap> table_) : table(std::move(table_)) {}

void DataKind::declare(const rt::Ref<platform::Xml>& element, const rt::String&) {
    const rt::String type = rt::argToString(rt::checkNotNull(element.get())->get(rt::String("type")));
    // Built ahead of the duplicate check, so a repeated type gets its tree built too and then
    // dropped. Type "item" is labelled "[Data]:item".
    const script::ExprPtr script =
        ModHandler::getExprTree(element, rt::String("[Data]:" + rt::toText(rt::Dynamic(type)).str()));
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(type));
    // Engine kinds, the game's kinds and earlier declarations are never replaced.
    if (!table || table->exists(key)) return;
    // The function outlives this call, so it captures type and script by value.
    table->set(key, rt::makeFunction(
                        [type, script](rt::Args a) {
                            ModHandler::parseDataExpr(type, script, rt::argOr(a, 0).asRef<platform::Xml>(),
                                                      rt::argToString(rt::argOr(a, 1)));
                            return rt::Dynamic();
                        },
                        2));
}

void DataKind::reflect(rt::ClassBuilder<DataKind>& c) {
    c.name("com.brellwick.quonda.DataKind")
        .ctor<rt::Ref<rt::StringMap>>()
        .field("table", &DataKind::table)
        .method("declare", &DataKind::declare);
}

}  // namespace quonda::data
