#include "quonda/ui/XMLScrollFactory.h"

#include <utility>

#include "platform/Xml.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

XMLScrollFactory::XMLScrollFactory(rt::Ref<platform::Xml> xml_) : xml(std::move(xml_)) {}

void XMLScrollFactory::reflect(rt::ClassBuilder<XMLScrollFactory>& c) {
    c.name("com.brellwick.quonda.ui.XMLScrollFactory")
        .ctor<rt::Ref<platform::Xml>>()
        .field("xml", &XMLScrollFactory::xml);
}

}  // namespace quonda::ui
