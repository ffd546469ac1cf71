/*
 * Builds a quest definition from XML, handing BaseInfo the id and the kind; null XML throws before
 * the base exists.
 */
#include "world/QuestInfo.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace world {

QuestInfo::QuestInfo(const rt::Ref<quonda::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("quest"), xml_) {}

void QuestInfo::reflect(rt::ClassBuilder<QuestInfo>& c) {
    c.name("world.QuestInfo").parent<BaseInfo>().noCtor();
}

}  // namespace world
