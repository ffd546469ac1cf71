/*
 * Passes a campaign's XML, its id and the kind "campaign" to BaseInfo, and registers the class
 * without a script constructor.
 */
#include "world/Campaign.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace world {

Campaign::Campaign(const rt::Ref<quonda::IXml>& xml_)
    : BaseInfo(rt::checkNotNull(xml_.get())->get(rt::String("id")), rt::String("campaign"), xml_) {}

void Campaign::reflect(rt::ClassBuilder<Campaign>& c) {
    c.name("world.Campaign").parent<BaseInfo>().noCtor();
}

}  // namespace world
