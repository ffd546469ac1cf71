#include "world/ItemInfo.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace world {

ItemInfo::ItemInfo(const rt::Ref<quonda::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("item"), xml_) {}

void ItemInfo::reflect(rt::ClassBuilder<ItemInfo>& c) {
    c.name("world.ItemInfo").parent<BaseInfo>().noCtor();
}

}  // namespace world
