#pragma once

#include <cstdint>
#include <memory>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {

// A node of a parsed XML document: an element, text, or the document itself. Every node
// of one document shares the document, which lives while any of its nodes is held. A
// node can carry one user-data value (the loader records a document's file there).
class Xml : public rt::RefObj {
    RT_CLASS(Xml)
public:
    // Node kinds, numbered as scripts know them.
    enum NodeType : int32_t {
        Element = 0,
        PCData = 1,
        CData = 2,
        Comment = 3,
        DocType = 4,
        ProcessingInstruction = 5,
        Document = 6
    };

    // Parses a whole document. Text that is not well-formed XML raises a script error
    // naming the fault and its byte offset. Every node of the text is kept: white-space-only
    // text, comments, character data, processing instructions and the declaration (as a
    // processing instruction) and the document type. Entities are decoded here, once.
    static rt::Ref<Xml> parse(const rt::String& text);
    // A new element alone in a document of its own.
    static rt::Ref<Xml> createElement(const rt::String& name);

    int32_t get_nodeType() const;
    // The element's name; a script error on other kinds.
    rt::String get_nodeName() const;
    // The text of a text, data, comment or declaration node; a script error on elements
    // and documents.
    rt::String get_nodeValue() const;

    // Attributes of an element: null when absent, "" when written empty.
    rt::Dynamic get(const rt::String& name) const;
    bool exists(const rt::String& name) const;
    void set(const rt::String& name, const rt::String& value);

    // The attribute names of an element, in the order they were written.
    rt::Dynamic attributeNames() const;

    // The line of an element's start tag in the parsed text, counted from 1; 0 for other
    // kinds and for elements made in code.
    int32_t get_lineNumber() const;
    // The node that holds this one; null for the document.
    rt::Ref<Xml> parent() const;

    // Children of an element or document, in document order.
    rt::Ref<Xml> firstChild() const;
    rt::Ref<Xml> firstElement() const;
    rt::Dynamic elements() const;
    rt::Dynamic elementsNamed(const rt::String& name) const;
    // Appends a copy of the element (its attributes and children) as the last child of this
    // element or document and returns the copy. An element cannot take a copy of itself or
    // of an element that holds it.
    rt::Ref<Xml> addChild(const Xml* child);
    // Whether both wrap the same node (each read makes a new wrapper).
    bool sameNode(const Xml* other) const noexcept { return other && other->node_ == node_; }
    // The document this node belongs to.
    rt::Ref<Xml> document() const;

    rt::Dynamic get_userData() const;
    void set_userData(const rt::Dynamic& value);

    struct Doc;

private:
    std::shared_ptr<Doc> doc_;
    void* node_ = nullptr;  // the parser's node record inside doc_

    static rt::Ref<Xml> wrap(const std::shared_ptr<Doc>& doc, void* node);
    void requireElement() const;
    void requireParent() const;
};

}  // namespace platform
