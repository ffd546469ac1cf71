/*
 * Runs a modal option list whose rows, callbacks and tooltips are tied together by option name.
 * The constructor fills the name maps, adds the rows and, for a count other than 1, a confirm
 * button, and makes itself the renderer's handler. A completed choice does not call its callback
 * directly: the callback is put in front of onClose and then close() is called. Ticks go through
 * setSelected, which refreshes the confirm button through updateMutable.
 */
#include "quonda/ui/Choice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/ListSprite.h"
#include "quonda/ui/OptionRenderer.h"
#include "quonda/ui/OptionSelect.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/StringButton.h"
#include "quonda/ui/StringTooltip.h"
#include "runtime/ArrayObj.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

int32_t Choice::WIDTH = 500;
double Choice::PAD_X = 32;
double Choice::PAD_Y = 8;

namespace {

// The handler is left empty because this runs while the base arguments are evaluated; the
// constructor body fills it in.
rt::Ref<OptionRenderer> choiceRenderer(const rt::Ref<Container>& container, const rt::String& section, int32_t width,
                                       const rt::Dynamic& buttonUI) {
    return rt::make<OptionRenderer>(container, section, display::InterfaceRef<ItemHandler>(), width, buttonUI,
                                    PointFactory::getDefault(), Choice::PAD_X, Choice::PAD_Y, 0.5, rt::Dynamic());
}

// A window of no columns would be only its padding wide: it gets one.
int32_t choiceCols(int32_t cols) {
    return cols > 0 ? cols : 1;
}

// Rounds the rows up and adds one for the confirm button unless count is 1: 5 options in 2 columns
// with a count of 2 give (5 + 1) / 2 = 3, plus 1, so 4. Null options throw here, before the
// constructor body uses them.
int32_t choiceRows(const rt::Ref<rt::ArrayObj>& options, int32_t cols, int32_t count) {
    const int32_t n = rt::checkNotNull(options.get())->length();
    const int32_t c = choiceCols(cols);
    return (n + c - 1) / c + (count != 1 ? 1 : 0);
}

// The lookup may give a Mutable or a plain value; a Mutable is read once, so the result does not
// follow later changes.
rt::String commonText(const char* id) {
    const rt::Dynamic m = common::Lang::getText(rt::String("common"), rt::String(id));
    auto* text = m.as<Mutable>();
    return rt::toText(text ? text->get() : m);
}

// The search resumes after the inserted text, so a replacement that contains the search text
// cannot loop. The search text must not be empty.
std::string replaceAll(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

}  // namespace

Choice::Choice(rt::Ref<Container> container_, rt::Dynamic buttonUI_, rt::String section, rt::Ref<rt::ArrayObj> options,
               rt::Ref<rt::ArrayObj> tooltipTexts, rt::Ref<rt::ArrayObj> callbacks, int32_t width, int32_t count_,
               bool closeButton_, double halign_, double valign_, int32_t cols)
    : ListWindow(container_, EmptyDrawableFactory::none,
                 display::InterfaceRef<ListItemRenderer>(choiceRenderer(container_, section, width, buttonUI_)),
                 choiceRows(options, cols, count_), choiceCols(cols), false, true, closeButton_, halign_, valign_) {
    autoSelect = true;
    rt::checkNotNull(callbacks.get());
    const int32_t n = options->length();
    // The renderer was made before this object could be its handler.
    rt::Ref<OptionRenderer> renderer(rt::checkNotNull(sprite.get())->renderer.object()
                                         ? dynamic_cast<OptionRenderer*>(sprite->renderer.object())
                                         : nullptr);
    if (renderer) renderer->handler = display::InterfaceRef<ItemHandler>(static_cast<ItemHandler*>(this));
    // From here on a null selected marks a single choice; the other methods test it for that.
    if (count_ != 1) selected = rt::make<rt::ArrayObj>();
    closeButton = closeButton_;
    buttonUI = buttonUI_;
    count = count_;
    functionMap = rt::make<rt::StringMap>();
    tooltips = rt::make<rt::StringMap>();
    for (int32_t i = 0; i < n; ++i) {
        const rt::String name = rt::toText(options->get(i));
        // An option beyond the end of callbacks gets a null one, which makes isEnabled false for
        // it. Names should be unique: a repeated name gets a second row, but both share the
        // callback stored last.
        functionMap->set(name, i < callbacks->length() ? callbacks->get(i) : rt::Dynamic());
        if (count != 1)
            addItem(rt::Dynamic(rt::make<OptionSelect>(name, rt::Ref<Choice>(this))), nullptr);
        else
            addItem(rt::Dynamic(name), nullptr);
        if (tooltipTexts && i < tooltipTexts->length()) tooltips->set(name, tooltipTexts->get(i));
    }
    const double rowWidth = renderer ? renderer->getWidth() : width;
    const double rowHeight = renderer ? renderer->getHeight(rt::Dynamic()) : 0;
    const int32_t c = choiceCols(cols);
    // Centres something of the given width in the columns plus 8: one column of 520 and a width of
    // 500 give (520 + 8 - 500) * 0.5 = 14. The confirm button and the details panel both use it.
    const double x0 = (c * rowWidth + 8 - width) * 0.5;
    const int32_t listRows = (n + c - 1) / c;
    if (count != 1) {
        mutable_ = rt::make<Mutable>();
        auto* skin = buttonUI.as<ButtonFactory>();
        // It is not a list item, so it is placed by hand in the extra row that choiceRows counted,
        // and has to be added to both the children and the clickables.
        confirmButton = rt::make<StringButton>(display::InterfaceRef<ItemHandler>(static_cast<ItemHandler*>(this)),
                                               mutable_, rt::String(), x0, listRows * rowHeight, width,
                                               skin ? skin->defaultHeight() : -1, buttonUI);
        addChild(confirmButton.get());
        clickables->clickables->add(rt::Ref<Clickable>(confirmButton.get()));
        // Comes after confirmButton is set, so that this first call sets its enabled state as well
        // as its label.
        updateMutable();
    }
    details = rt::make<Details>(container, width);
    details->set_x(x0);
    // Starts 18 below the last row, the confirm row included: 4 rows of 40 put it at 178.
    details->set_y(choiceRows(options, cols, count) * rowHeight + 8 + 10);
    addChild(details.get());
}

// Chains callbacks without losing the earlier one: onClose = func2(f, onClose) runs f first and
// then whatever was there. Both values are held by the returned function.
rt::Dynamic Choice::func2(const rt::Dynamic& a, const rt::Dynamic& b) {
    return rt::CapturingFunction::make(
        {a, b},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (!held[0].isNull()) rt::call(held[0], rt::Args());
            if (!held[1].isNull()) rt::call(held[1], rt::Args());
            return rt::Dynamic();
        },
        0);
}

void Choice::init(event::Event* e) {
    rt::Ref<Choice> keep(this);
    ListWindow::init(e);
    // The constructor sets autoSelect, so this matters only when it was turned off before init;
    // the selection is then cleared after the base has set up.
    if (!autoSelect && clickables) clickables->setSelected(nullptr, true);
}

void Choice::onCancel() {
    rt::Ref<Choice> keep(this);
    // With a close button or darken set, cancelling closes the window and does not run the
    // "__close" callback. Otherwise that callback is required, and without it the cancel is
    // ignored.
    if (closeButton || darken) {
        close();
        return;
    }
    const rt::Dynamic f = functionMap ? functionMap->get(rt::String("__close")) : rt::Dynamic();
    if (f.isNull()) return;
    onClose = func2(f, onClose);
    close();
}

void Choice::onSelectName(const rt::Dynamic& name, const rt::Dynamic&) {
    rt::Ref<Choice> keep(this);
    // A null name means confirm. The test is the one updateMutable uses to enable the button, so
    // the two must stay in step; with the wrong number ticked nothing happens and the window stays
    // open.
    if (name.isNull()) {
        if (count == 0 || (selected && selected->length() == count)) {
            onClose = func2(rt::bindMethod(this, &Choice::runSelected), onClose);
            close();
        }
        return;
    }
    // With check boxes a named option does not close the window; ticks arrive through setSelected.
    if (selected) return;
    const rt::Dynamic f = functionMap->get(rt::toText(name));
    if (f.isNull()) return;
    onClose = func2(f, onClose);
    close();
}

void Choice::onHover(const rt::Dynamic& name, const rt::Dynamic&) {
    if (!details) return;
    if (name.isNull()) {
        details->setInfo(rt::Dynamic());
        return;
    }
    const rt::Dynamic tip = tooltips ? tooltips->get(rt::toText(name)) : rt::Dynamic();
    const rt::Dynamic text =
        tip.isNull() ? rt::Dynamic() : common::Lang::getTextFromTitle(rt::toText(tip), rt::Dynamic());
    // A missing tooltip or one without a text clears the panel, so the previous option's text does
    // not linger.
    if (text.isNull()) {
        details->setInfo(rt::Dynamic());
        return;
    }
    auto* m = text.as<Mutable>();
    details->setInfo(rt::Dynamic(rt::make<StringTooltip>(rt::toText(m ? m->get() : text))));
}

// False both for an unknown name and for an option whose callback is null.
bool Choice::isEnabled(const rt::Dynamic& name) {
    return functionMap && !functionMap->get(rt::toText(name)).isNull();
}

bool Choice::isSelected(const rt::String& name) {
    if (!selected) return false;
    for (const rt::Dynamic& d : selected->items)
        if (d.isString() && d.asString() == name) return true;
    return false;
}

// Only valid with check boxes: a single choice has no selected list and throws. Leaving early when
// nothing changes keeps each name in the list at most once, which is why erasing the first match
// is enough.
void Choice::setSelected(const rt::String& name, bool value) {
    rt::checkNotNull(selected.get());
    if (value == isSelected(name)) return;
    if (value) {
        selected->items.push_back(rt::Dynamic(name));
    } else {
        auto& items = selected->items;
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->isString() && it->asString() == name) {
                items.erase(it);
                break;
            }
    }
    updateMutable();
}

void Choice::runSelected() {
    if (!selected) return;
    std::reverse(selected->items.begin(), selected->items.end());
    // The callbacks may change selected, so the loop walks a copy. Ticking A, B, C runs C, B, A;
    // names without a callback are skipped.
    const std::vector<rt::Dynamic> names = selected->items;
    for (const rt::Dynamic& n : names) {
        const rt::Dynamic f = functionMap->get(rt::toText(n));
        if (!f.isNull()) rt::call(f, rt::Args());
    }
}

void Choice::updateMutable() {
    if (!mutable_) return;
    const int32_t k = selected ? selected->length() : 0;
    if (count == 0 || k == count) {
        mutable_->set(rt::Dynamic(commonText("confirm")));
    } else {
        // {count} is the number ticked and {total} the number required: with 1 of 3 ticked,
        // "{count}/{total}" becomes "1/3". Ticking more than required also lands here and disables
        // the button.
        std::string s = commonText("selected").str();
        s = replaceAll(s, "{count}", std::to_string(k));
        s = replaceAll(s, "{total}", std::to_string(count));
        mutable_->set(rt::Dynamic(rt::String(s)));
    }
    if (confirmButton) confirmButton->setEnabled(count == 0 || k == count);
}

void Choice::reflect(rt::ClassBuilder<Choice>& c) {
    using C = Choice;
    // The four defaults repeat those of the C++ constructor and must be changed together with
    // them. Scripts see onSelectName as "onSelect".
    c.name("com.brellwick.quonda.ui.Choice")
        .parent<ListWindow>()
        .ctor<rt::Ref<Container>, rt::Dynamic, rt::String, rt::Ref<rt::ArrayObj>, rt::Ref<rt::ArrayObj>,
              rt::Ref<rt::ArrayObj>, int32_t, int32_t, bool, double, double, int32_t>(
            {rt::Dynamic(true), rt::Dynamic(0.5), rt::Dynamic(0.5), rt::Dynamic(1)})
        .field("functionMap", &C::functionMap)
        .field("autoSelect", &C::autoSelect)
        .field("selected", &C::selected)
        .field("closeButton", &C::closeButton)
        .field("confirmButton", &C::confirmButton)
        .field("tooltips", &C::tooltips)
        .field("details", &C::details)
        .field("count", &C::count)
        .field("mutable", &C::mutable_)
        .field("buttonUI", &C::buttonUI)
        .method("init", &C::init)
        .method("onHover", &C::onHover)
        .method("onCancel", &C::onCancel)
        .method("onSelect", &C::onSelectName)
        .method("isEnabled", &C::isEnabled)
        .method("isSelected", &C::isSelected)
        .method("runSelected", &C::runSelected)
        .method("setSelected", &C::setSelected)
        .method("isAccessible", &C::isAccessible)
        .method("updateMutable", &C::updateMutable)
        .staticField("WIDTH", &C::WIDTH)
        .staticField("PAD_X", &C::PAD_X)
        .staticField("PAD_Y", &C::PAD_Y)
        .staticMethod("func2", &C::func2);
}

}  // namespace quonda::ui
