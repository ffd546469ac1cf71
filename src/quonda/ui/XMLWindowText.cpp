// The text elements of window layouts: the text reader shared by every layout text, plain
// and formatted texts, and typewriter texts.
#include <string>

#include "quonda/common/FontManager.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/text/TileRevealText.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/XMLRead.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/ArrayObj.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"

namespace quonda::ui {

using common::mutable_::Mutable;
using eventscript::EventHandler;
using eventscript::IXml;

using namespace xmlread;

namespace {

// Backslash followed by n becomes a line break.
rt::String unescapeLines(const rt::String& text) {
    const std::string_view in = text.view();
    if (in.find("\\n") == std::string_view::npos) return text;
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 1 < in.size() && in[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += in[i];
        }
    }
    return rt::String(out);
}

rt::Dynamic constantText(const rt::String& text) {
    return rt::Dynamic(rt::make<common::mutable_::Static>(rt::Dynamic(text)));
}

int32_t textAlign(IXml* v, const Vars& vars, const Locs& locals) {
    if (!v->exists(S("align"))) return text::CharacterPlacer::parse(rt::String());
    return text::CharacterPlacer::parse(EventHandler::evalStringI(v, S("align"), vars, locals));
}

double textWidth(IXml* v, const Vars& vars, const Locs& locals) {
    return v->exists(S("width")) ? EventHandler::evalFloatI(v, S("width"), vars, locals) : 0.0;
}

int32_t textColor(IXml* v, const Vars& vars, const Locs& locals) {
    return v->exists(S("color")) ? EventHandler::evalColorI(v, S("color"), vars, locals) : 0xFFFFFF;
}

// Size and font into a text format, each when the element gives it.
void formatTextFrom(IXml* v, text::TextFormat& format, const Vars& vars, const Locs& locals) {
    if (v->exists(S("size"))) format.default_size = EventHandler::evalIntI(v, S("size"), vars, locals);
    if (v->exists(S("font"))) format.default_font = common::FontManager::get(v->get(S("font")));
}

}  // namespace

rt::Dynamic XMLWindow::parseText(const rt::Dynamic& xml, const Vars& vars, const Locs& locals) {
    IXml* v = rt::checkNotNull(xml.as<IXml>());
    if (v->exists(S("section"))) return common::Lang::getText(v->get(S("section")), v->get(S("id")));
    if (!v->exists(S("text"))) return constantText(rt::String(""));
    try {
        const rt::Dynamic r = EventHandler::executeViewOrThrow(v, S("text"), vars, locals);
        if (r.isString()) return constantText(unescapeLines(r.asString()));
        if (r.as<Mutable>()) return r;
    } catch (...) {
        // A text that is no script is the text itself.
    }
    return constantText(unescapeLines(v->get(S("text"))));
}

rt::Dynamic XMLWindow::makeTextDisplayable(const rt::Dynamic& xml, const Vars& vars, const Locs& locals) {
    IXml* v = rt::checkNotNull(xml.as<IXml>());
    const double width = textWidth(v, vars, locals);
    const bool multiline = v->get(S("multiline")) != S("false");
    auto d = rt::make<text::MutableTextDisplayable>(width, multiline, textAlign(v, vars, locals));
    if (v->exists(S("size"))) d->setSize(EventHandler::evalIntI(v, S("size"), vars, locals));
    if (v->exists(S("font"))) d->setFont(common::FontManager::get(v->get(S("font"))));
    d->setColor(textColor(v, vars, locals));
    d->setText(rt::Ref<Mutable>(parseText(xml, vars, locals).as<Mutable>()));
    return rt::Dynamic(d);
}

rt::Dynamic XMLWindow::makeFormattedText(const rt::Dynamic& xml, const Vars& vars, const Locs& locals) {
    IXml* v = rt::checkNotNull(xml.as<IXml>());
    const rt::Dynamic controls = controlsFromVars(vars, locals);
    const double width = textWidth(v, vars, locals);
    auto t = rt::make<text::TileFormattedText>(controls, width, true, rt::String(), textAlign(v, vars, locals));
    text::TextFormat& format = *rt::checkNotNull(t->format.get());
    formatTextFrom(v, format, vars, locals);
    format.vars = vars;
    format.default_color = textColor(v, vars, locals);
    t->setMutable(rt::Ref<Mutable>(parseText(xml, vars, locals).as<Mutable>()));
    return rt::Dynamic(t);
}

void XMLWindow::addRevealText(const rt::Dynamic& target, const rt::Dynamic& element, const Vars& vars_,
                              const Locs& locals_, const rt::Ref<rt::ArrayObj>& elements) {
    IXml* v = rt::checkNotNull(element.as<IXml>());
    auto* screen = target.as<Container>();
    const rt::Dynamic controls = screen ? screen->getControls() : rt::Dynamic();
    const double width = textWidth(v, vars_, locals_);
    auto t = rt::make<text::TileRevealText>(controls, width, true, rt::String(), textAlign(v, vars_, locals_));
    text::TextFormat& format = *rt::checkNotNull(t->format.get());
    formatTextFrom(v, format, vars_, locals_);
    t->onComplete = rt::CapturingFunction::make(
        {rt::Dynamic(this), rt::Dynamic(t)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* self = held[0].as<XMLWindow>()) self->revealTextComplete(held[1]);
            return rt::Dynamic();
        },
        0);
    format.default_color = textColor(v, vars_, locals_);
    format.vars = vars;
    t->setMutable(rt::Ref<Mutable>(parseText(element, vars_, locals_).as<Mutable>()));
    if (vars_) vars_->set(S("lastTextHeight"), rt::Dynamic(t->getHeight()));
    revealText->items.push_back(rt::Dynamic(t));
    t->set_x(v->exists(S("x")) ? EventHandler::evalFloatI(v, S("x"), vars_, locals_) : 0.0);
    t->set_y(v->exists(S("y")) ? EventHandler::evalFloatI(v, S("y"), vars_, locals_) : 0.0);
    const rt::Dynamic e = applyFormat(element, rt::Dynamic(t), vars_, locals_, false);
    elements->items.push_back(e);
}

}  // namespace quonda::ui
