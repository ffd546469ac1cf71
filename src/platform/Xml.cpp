#include "platform/Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Footprint.h"
#include "runtime/ScriptException.h"

namespace platform {

struct Xml::Doc {
    pugi::xml_document tree;
    // Byte offset of the start of each line of the parsed text, for line numbers.
    std::vector<size_t> lineStarts;
    rt::Footprint lineFootprint;
    // User data by node; the wrappers come and go, the nodes stay.
    std::unordered_map<void*, rt::Dynamic> userData;
};

namespace {

// The parser's storage is charged to the script memory of the thread (a document a script
// keeps is held like its strings). The parser cannot unwind a script error: a refused
// growth fails its allocation, the parser lets go of what it made, and the error is raised
// after. Each block leads with its size, which the parser's release does not give.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

void* chargedAllocate(size_t size) {
    const size_t whole = size + kBlockHeader;
    if (whole < size || !rt::ScriptMemory::tryCharge(whole)) return nullptr;
    void* block = std::malloc(whole);
    if (!block) {
        rt::ScriptMemory::credit(whole);
        return nullptr;
    }
    *static_cast<size_t*>(block) = whole;
    return static_cast<std::byte*>(block) + kBlockHeader;
}

void chargedRelease(void* p) {
    if (!p) return;
    void* block = static_cast<std::byte*>(p) - kBlockHeader;
    rt::ScriptMemory::credit(*static_cast<size_t*>(block));
    std::free(block);
}

// Set before the first document is made: a block must be released by the heap it came from.
void useChargedHeap() {
    static const bool set = [] {
        pugi::set_memory_management_functions(&chargedAllocate, &chargedRelease);
        return true;
    }();
    (void)set;
}

// A growth of a document that failed: the refused charge's script error, or a plain one
// when the heap itself was out of room.
[[noreturn]] void failGrowth(const char* what) {
    rt::ScriptMemory::raiseRefused();
    rt::throwError(std::string("Xml: could not allocate memory for ") + what);
}

pugi::xml_node nodeOf(void* p) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p));
}

int32_t kindOf(const pugi::xml_node& n) {
    switch (n.type()) {
    case pugi::node_element: return Xml::Element;
    case pugi::node_pcdata: return Xml::PCData;
    case pugi::node_cdata: return Xml::CData;
    case pugi::node_comment: return Xml::Comment;
    case pugi::node_doctype: return Xml::DocType;
    case pugi::node_pi:
    case pugi::node_declaration: return Xml::ProcessingInstruction;
    default: return Xml::Document;
    }
}

const char* kindName(int32_t kind) {
    static const char* const names[] = {"Element", "PCData", "CData", "Comment", "DocType", "ProcessingInstruction",
                                        "Document"};
    return kind >= 0 && kind <= Xml::Document ? names[kind] : "Document";
}

}  // namespace

rt::Ref<Xml> Xml::wrap(const std::shared_ptr<Doc>& doc, void* node) {
    if (!node) return nullptr;
    rt::Ref<Xml> x = rt::make<Xml>();
    x->doc_ = doc;
    x->node_ = node;
    return x;
}

rt::Ref<Xml> Xml::parse(const rt::String& text) {
    useChargedHeap();
    auto doc = std::make_shared<Doc>();
    const std::string_view src = text.view();
    constexpr unsigned kFlags = pugi::parse_default | pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi |
                                pugi::parse_declaration | pugi::parse_ws_pcdata;
    pugi::xml_parse_result r = doc->tree.load_buffer(src.data(), src.size(), kFlags, pugi::encoding_utf8);
    // A text without any element is an empty document, not an error.
    // The error names the line and column where the reader stopped, as a modder's editor
    // counts them (from 1), so that the file can be mended without counting bytes.
    if (r.status == pugi::status_out_of_memory) {
        doc.reset();
        failGrowth("the document");
    }
    if (!r && r.status != pugi::status_no_document_element) {
        const size_t at = std::min(static_cast<size_t>(std::max<ptrdiff_t>(r.offset, 0)), src.size());
        const std::string_view before = src.substr(0, at);
        const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
        const size_t lineStart = before.rfind('\n');
        const size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        rt::throwError(std::string("Xml parse error: ") + r.description() + " at line " + std::to_string(line) +
                       ", column " + std::to_string(column));
    }
    // A text of newlines would keep a word per byte.
    const size_t lines = 1 + static_cast<size_t>(std::count(src.begin(), src.end(), '\n'));
    doc->lineFootprint.set(lines * sizeof(size_t));
    doc->lineStarts.reserve(lines);
    doc->lineStarts.push_back(0);
    for (size_t i = 0; i < src.size(); ++i)
        if (src[i] == '\n') doc->lineStarts.push_back(i + 1);
    return wrap(doc, doc->tree.internal_object());
}

rt::Ref<Xml> Xml::createElement(const rt::String& name) {
    useChargedHeap();
    auto doc = std::make_shared<Doc>();
    const std::string n(name.view());
    pugi::xml_node e = doc->tree.append_child(n.c_str());
    if (!e) failGrowth("an element");
    return wrap(doc, e.internal_object());
}

int32_t Xml::get_nodeType() const {
    return kindOf(nodeOf(node_));
}

void Xml::requireElement() const {
    const int32_t k = get_nodeType();
    if (k != Element) rt::throwError(std::string("Bad node type, expected Element but found ") + kindName(k));
}

void Xml::requireParent() const {
    const int32_t k = get_nodeType();
    if (k != Element && k != Document)
        rt::throwError(std::string("Bad node type, expected Element or Document but found ") + kindName(k));
}

rt::String Xml::get_nodeName() const {
    requireElement();
    return rt::String(nodeOf(node_).name());
}

rt::String Xml::get_nodeValue() const {
    const int32_t k = get_nodeType();
    if (k == Element || k == Document) rt::throwError(std::string("Bad node type, unexpected ") + kindName(k));
    return rt::String(nodeOf(node_).value());
}

rt::Dynamic Xml::get(const rt::String& name) const {
    requireElement();
    const std::string key(name.view());
    pugi::xml_attribute a = nodeOf(node_).attribute(key.c_str());
    if (!a) return rt::Dynamic();
    return rt::Dynamic(rt::String(a.value()));
}

bool Xml::exists(const rt::String& name) const {
    requireElement();
    const std::string key(name.view());
    return static_cast<bool>(nodeOf(node_).attribute(key.c_str()));
}

void Xml::set(const rt::String& name, const rt::String& value) {
    requireElement();
    const std::string key(name.view());
    const std::string v(value.view());
    pugi::xml_node n = nodeOf(node_);
    pugi::xml_attribute a = n.attribute(key.c_str());
    if (!a) a = n.append_attribute(key.c_str());
    if (!a || !a.set_value(v.c_str())) failGrowth("an attribute");
}

rt::Dynamic Xml::attributeNames() const {
    requireElement();
    std::vector<rt::Dynamic> out;
    for (pugi::xml_attribute a : nodeOf(node_).attributes()) out.emplace_back(rt::String(a.name()));
    return rt::Dynamic(rt::makeArray(std::move(out)));
}

int32_t Xml::get_lineNumber() const {
    pugi::xml_node n = nodeOf(node_);
    if (n.type() != pugi::node_element || doc_->lineStarts.empty()) return 0;
    // The offset of the element's name; lines count the newlines before it.
    const ptrdiff_t at = n.offset_debug();
    if (at < 0) return 0;
    const auto& starts = doc_->lineStarts;
    return static_cast<int32_t>(std::upper_bound(starts.begin(), starts.end(), static_cast<size_t>(at)) -
                                starts.begin());
}

rt::Ref<Xml> Xml::parent() const {
    return wrap(doc_, nodeOf(node_).parent().internal_object());
}

rt::Ref<Xml> Xml::firstChild() const {
    requireParent();
    return wrap(doc_, nodeOf(node_).first_child().internal_object());
}

rt::Ref<Xml> Xml::firstElement() const {
    requireParent();
    for (pugi::xml_node c : nodeOf(node_).children())
        if (c.type() == pugi::node_element) return wrap(doc_, c.internal_object());
    return nullptr;
}

rt::Dynamic Xml::elements() const {
    requireParent();
    std::vector<rt::Dynamic> out;
    for (pugi::xml_node c : nodeOf(node_).children())
        if (c.type() == pugi::node_element) out.emplace_back(wrap(doc_, c.internal_object()));
    return rt::Dynamic(rt::makeArray(std::move(out)));
}

rt::Dynamic Xml::elementsNamed(const rt::String& name) const {
    requireParent();
    std::vector<rt::Dynamic> out;
    for (pugi::xml_node c : nodeOf(node_).children())
        if (c.type() == pugi::node_element && name.view() == c.name())
            out.emplace_back(wrap(doc_, c.internal_object()));
    return rt::Dynamic(rt::makeArray(std::move(out)));
}

rt::Ref<Xml> Xml::addChild(const Xml* child) {
    requireParent();
    rt::checkNotNull(child)->requireElement();
    const pugi::xml_node proto = nodeOf(child->node_);
    for (pugi::xml_node n = nodeOf(node_); n; n = n.parent())
        if (n == proto) rt::throwError("Xml: an element cannot hold a copy of itself");
    const pugi::xml_node copy = nodeOf(node_).append_copy(proto);
    if (!copy) failGrowth("a copy");
    return wrap(doc_, copy.internal_object());
}

rt::Ref<Xml> Xml::document() const {
    return wrap(doc_, doc_->tree.internal_object());
}

rt::Dynamic Xml::get_userData() const {
    auto it = doc_->userData.find(node_);
    return it == doc_->userData.end() ? rt::Dynamic() : it->second;
}

void Xml::set_userData(const rt::Dynamic& value) {
    doc_->userData[node_] = value;
}

void Xml::reflect(rt::ClassBuilder<Xml>& c) {
    c.name("Xml")
        .noCtor()
        .property("nodeType", &Xml::get_nodeType)
        .property("nodeName", &Xml::get_nodeName)
        .property("nodeValue", &Xml::get_nodeValue)
        .computedField("__userData", &Xml::get_userData, &Xml::set_userData)
        .property("lineNumber", &Xml::get_lineNumber)
        .staticMethod("parse", &Xml::parse)
        .staticMethod("createElement", &Xml::createElement)
        .method("attributeNames", &Xml::attributeNames)
        .method("parent", &Xml::parent)
        .method("get", &Xml::get)
        .method("exists", &Xml::exists)
        .method("set", &Xml::set)
        .method("firstChild", &Xml::firstChild)
        .method("firstElement", &Xml::firstElement)
        .method("elements", &Xml::elements)
        .method("elementsNamed", &Xml::elementsNamed)
        .method("document", &Xml::document);
}

}  // namespace platform
