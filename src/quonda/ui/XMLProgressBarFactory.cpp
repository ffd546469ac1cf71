#include "quonda/ui/XMLProgressBarFactory.h"

#include <utility>

#include "platform/Xml.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

XMLProgressBarFactory::XMLProgressBarFactory(rt::Ref<platform::Xml> xml_) : xml(std::move(xml_)) {}

void XMLProgressBarFactory::reflect(rt::ClassBuilder<XMLProgressBarFactory>& c) {
    c.name("com.brellwick.quonda.ui.XMLProgressBarFactory")
        .ctor<rt::Ref<platform::Xml>>()
        .field("xml", &XMLProgressBarFactory::xml);
}

}  // namespace quonda::ui
