/*
 * Reads the smoothing flag and the first page's image path from a font description. It loads no
 * image itself: the constructor only resolves the path against the description's folder, leaving
 * userData for the owner.
 */
#include "quonda/text/Font.h"

#include <string>

#include "platform/Xml.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::text {

bool Font::SMOOTH = true;

namespace {

// The folder part of a path, its final separator included; "" for a bare name.
std::string folderOf(std::string_view path) {
    // The separator is kept so that a file name can be appended directly: "fonts/ui/a.xml" gives
    // "fonts/ui/".
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace

// SMOOTH is copied at construction, so changing it later does not affect fonts that already exist.
// The element itself must not be null.
Font::Font(const rt::Ref<platform::Xml>& element, const rt::String& path) : smooth(SMOOTH) {
    rt::checkNotNull(element.get());
    if (rt::Ref<platform::Xml> info =
            element->elementsNamed("info").as<rt::ArrayObj>()->get(0).asRef<platform::Xml>()) {
        const rt::Dynamic s = info->get("smooth");
        if (s.isString()) smooth = s.stringView() == "true" || s.stringView() == "1";
    }
    rt::Dynamic page;
    if (rt::Ref<platform::Xml> pages =
            element->elementsNamed("pages").as<rt::ArrayObj>()->get(0).asRef<platform::Xml>())
        page = pages->elementsNamed("page").as<rt::ArrayObj>()->get(0);
    // Only the first page is used; without a page or a string "file" attribute, file stays unset.
    if (auto* p = page.as<platform::Xml>()) {
        const rt::Dynamic name = p->get("file");
        if (name.isString()) file = rt::String(folderOf(path.view()) + std::string(name.stringView()));
    }
}

void Font::reflect(rt::ClassBuilder<Font>& c) {
    c.name("com.brellwick.quonda.text.Font")
        .ctor<rt::Ref<platform::Xml>, rt::String>()
        .field("file", &Font::file)
        .field("smooth", &Font::smooth)
        .field("userData", &Font::userData)
        .staticField("SMOOTH", &Font::SMOOTH);
}

}  // namespace quonda::text
