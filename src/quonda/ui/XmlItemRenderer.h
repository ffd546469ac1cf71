#pragma once

#include "quonda/ui/ListItemRenderer.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class ObjectMap;
class StringMap;
}  // namespace rt

namespace script {
class Locals;
}

namespace quonda::eventscript {
class IXml;
}

namespace quonda::ui {

// The list renderer of a row template: the template's children are built again for every
// item, with the script local item holding it, into a button of the template's skin that
// reports to the list's item handler, or into a plain container when rows are not
// clickable. Row widths come from the template's width script (run once), row heights
// from its height script (run once per item object).
class XmlItemRenderer : public rt::RefObj, public ListItemRenderer {
    RT_CLASS(XmlItemRenderer)
public:
    rt::Ref<eventscript::IXml> xml;
    rt::Dynamic handler;  // an ItemHandler, or null
    double width = 0;
    rt::Dynamic height;            // the parsed height script in its script form, or null
    rt::Dynamic addBasicElement;   // function (view, vars, locals) -> display object or null
    rt::Dynamic createListButton;  // function (content, template, item)
    rt::Ref<rt::StringMap> vars;
    rt::Ref<script::Locals> locals;
    rt::Ref<rt::ObjectMap> heights;  // item (by identity) -> row height

    XmlItemRenderer(rt::Dynamic addBasicElement, rt::Dynamic createListButton, rt::Ref<eventscript::IXml> xml,
                    rt::Dynamic handler, rt::Ref<rt::StringMap> vars, rt::Ref<script::Locals> locals);

    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override;
    void update(const rt::Dynamic& previous, const rt::Dynamic& item) override;
    double getWidth() override { return width; }
    double getHeight(const rt::Dynamic& item) override;

    // Builds the template's children with item bound and hands each display object to add.
    void buildRow(const rt::Dynamic& item, const rt::Dynamic& add);
};

}  // namespace quonda::ui
