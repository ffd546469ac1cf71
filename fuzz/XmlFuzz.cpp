// The XML reader: any text either raises a parse error or gives a document whose every
// element, attribute and text can be read, each element knowing a line inside the text.

#include <algorithm>

#include "FuzzTarget.h"
#include "platform/Xml.h"
#include "runtime/ArrayObj.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

QUONDA_FUZZ_TARGET(xml) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rt::Ref<platform::Xml> doc;
    try {
        doc = platform::Xml::parse(rt::String(text));
    } catch (const rt::ScriptException&) {
        return;
    }
    const int32_t lines = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    // Walked with a stack of its own: documents may nest far deeper than the native stack.
    std::vector<rt::Ref<platform::Xml>> pending;
    pending.push_back(doc);
    while (!pending.empty()) {
        rt::Ref<platform::Xml> node = std::move(pending.back());
        pending.pop_back();
        if (node->get_nodeType() == platform::Xml::Element) {
            node->get_nodeName();
            const int32_t line = node->get_lineNumber();
            if (line < 1 || line > lines) quonda::fuzz::invariantBroken("xml", "element line outside the text");
            const rt::Dynamic names = node->attributeNames();
            for (const rt::Dynamic& name : names.as<rt::ArrayObj>()->items)
                if (!node->exists(name.asString()) || !node->get(name.asString()).isString())
                    quonda::fuzz::invariantBroken("xml", "a listed attribute cannot be read");
        }
        if (rt::Ref<platform::Xml> child = node->firstChild()) {
            const int32_t kind = child->get_nodeType();
            if (kind != platform::Xml::Element && kind != platform::Xml::Document) child->get_nodeValue();
            if (!child->parent() || !child->parent()->sameNode(node.get()))
                quonda::fuzz::invariantBroken("xml", "a child does not name its parent");
        }
        const rt::Dynamic elements = node->elements();
        for (const rt::Dynamic& e : elements.as<rt::ArrayObj>()->items) pending.push_back(e.asRef<platform::Xml>());
    }
}
