#include "quonda/ui/XMLButtonFactory.h"

#include <utility>

#include "platform/Xml.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

XMLButtonFactory::XMLButtonFactory(rt::Ref<platform::Xml> xml_) : xml(std::move(xml_)) {}

void XMLButtonFactory::reflect(rt::ClassBuilder<XMLButtonFactory>& c) {
    c.name("com.brellwick.quonda.ui.XMLButtonFactory")
        .ctor<rt::Ref<platform::Xml>>()
        .field("xml", &XMLButtonFactory::xml);
}

}  // namespace quonda::ui
