#include "world/Item.h"

#include "runtime/ClassBuilder.h"

namespace world {

rt::Ref<quonda::IXml>& Item::defaultItemInfo = *new rt::Ref<quonda::IXml>();

void Item::reflect(rt::ClassBuilder<Item>& c) {
    c.name("world.Item").noCtor().staticField("defaultItemInfo", &Item::defaultItemInfo);
}

}  // namespace world
