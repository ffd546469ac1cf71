/*
 * Builds the upload form and passes its answers to a callback. The public constructor measures
 * everything into a Layout first, because the base window needs its size and background before a
 * child can be added. The private constructor then places the parts from top to bottom with a
 * running y, whose steps must add up to the height measured before. Confirming reads the fields
 * and toggles, stores the tag choice under the mod's settings key, runs the callback and closes.
 * The next window for the same mod reads that key back to preset its toggles.
 */
#include "quonda/adv/ModUploadWindow.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Data.h"
#include "quonda/common/Font.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/ListSprite.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/OptionRenderer.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/Prompt.h"
#include "quonda/ui/StringTooltip.h"
#include "quonda/ui/TextField.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::adv {

using app::Application;
using common::mutable_::Mutable;
using data::ModHandler;
using ui::Button;
using ui::ButtonFactory;
using ui::Clickable;
using ui::ClickableWindow;
using ui::CloseButton;
using ui::Container;
using ui::Details;
using ui::DrawableFactory;
using ui::ItemHandler;
using ui::ListItemRenderer;
using ui::ListSprite;
using ui::MutableBoolValue;
using ui::OptionRenderer;
using ui::PointFactory;
using ui::Prompt;
using ui::StringTooltip;
using ui::Window;

// Null until set from outside. The layout and the constructor both read it, so a change affects
// only windows created afterwards.
rt::Ref<rt::ArrayObj> ModUploadWindow::TAGS;
double ModUploadWindow::SPLIT = 0.3;

namespace {

const char* const kStore = "store";

// A skin that is not a ButtonFactory counts as height 0, so the form reserves no room for it.
double skinHeight(const char* id) {
    const auto skin = display::InterfaceRef<ButtonFactory>::fromValue(ModHandler::getButtonUI(rt::String(id)));
    return skin ? skin->defaultHeight() : 0;
}

// Both constructors take the width from here; the measured title and background fit only while
// they agree.
double formWidth() {
    return 1.5 * Prompt::WIDTH;
}

// The grid has two columns, so an odd count still gets a row of its own: 5 tags give ceil(2.5) = 3
// rows.
int32_t tagRows() {
    return ModUploadWindow::TAGS ? static_cast<int32_t>(std::ceil(ModUploadWindow::TAGS->length() * 0.5)) : 0;
}

// The search goes on behind the inserted text, so a mod whose name itself contains "{name}" is not
// expanded again. The searched text must not be empty, as an empty match would be found without
// end.
std::string replaceEvery(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

rt::String shownText(const rt::Dynamic& t) {
    if (auto* m = t.as<Mutable>()) return rt::toText(m->get());
    return t.isNull() ? rt::String("") : rt::toText(t);
}

// Returns the Mutable itself, whereas shownText reads its present value out once.
rt::Ref<Mutable> label(const char* section, const char* id) {
    return common::Lang::getText(rt::String(section), rt::String(id)).asRef<Mutable>();
}

// Characters of UTF-8 text, counted as the text field counts them.
int32_t charCount(const rt::String& s) {
    // A character such as "é" takes two bytes in UTF-8 but one cursor position, so the byte length
    // would put the cursor too far.
    return common::Font::codePointCount(s.view());
}

// The strings of a list (anything else in it is no tag).
std::unordered_set<std::string> stringsOf(const rt::Ref<rt::ArrayObj>& list) {
    std::unordered_set<std::string> out;
    if (list)
        for (const rt::Dynamic& v : list->items)
            if (v.isString()) out.insert(rt::toText(v).str());
    return out;
}

// The constructor and confirm must both build the key here, or a stored choice is not found again.
// A path "mods/a" gives "tags:mods/a".
rt::String settingsKey(const rt::Dynamic& info) {
    // By name: the constructor is script-visible and takes any value as the mod description,
    // a script's own record among them.
    return rt::String("tags:" + rt::toText(rt::readMember(info, "path", true)).str());
}

}  // namespace

// What has to be known before the base window is constructed. The title is already built here
// because its height decides where the rows start; the same object later becomes a child.
struct ModUploadWindow::Layout {
    rt::Ref<text::TileFormattedText> title;
    double y = 0;
    double height = 0;
    rt::Dynamic background;
};

// The lambda reads container_ and info_ by reference, and the order in which the arguments are
// evaluated is not fixed. These two are therefore passed on as copies, and only the values the
// lambda does not touch are moved.
ModUploadWindow::ModUploadWindow(rt::Ref<Container> container_, rt::Dynamic info_, rt::Dynamic itemId,
                                 rt::Dynamic onUpload_)
    : ModUploadWindow(
          container_,
          [&] {
              Layout l;
              rt::checkNotNull(info_.asObject());
              const double W = formWidth(), PAD = Prompt::PAD;
              // The title is markup and the name the mod's own: escaped, it reads as written.
              // By name: the constructor is script-visible and takes any value as the mod description,
              // a script's own record among them.
              const std::string name =
                  text::TextFormat::escapeMarkup(rt::toText(rt::readMember(info_, "name", true))).str();
              // Only the name is escaped, and before it is inserted; escaping the finished title
              // would also disable the markup of the text around it.
              const std::string title =
                  replaceEvery(shownText(common::Lang::getText(rt::String(kStore), rt::String("upload_title"))).str(),
                               "{name}", name);
              l.title = rt::make<text::TileFormattedText>(rt::checkNotNull(container_.get())->getControls(),
                                                          W - 2 * PAD, true, rt::String(title), 1);
              rt::Ref<display::Rectangle2D> b = l.title->displayable ? l.title->displayable->getBounds() : nullptr;
              // The bounds are unscaled, so the title's vertical scale is applied here. A title
              // without a displayable or bounds counts as height 0.
              const double TH = (b ? rt::toNumber(b->height) : 0) * l.title->get_scaleY();
              l.y = 2 * PAD + TH + 2;
              const double L = text::TextFormat::SIZE + 8, BH = skinHeight("default");
              // Two field rows, two button rows and three gaps; the tag grid adds its rows and one
              // more gap. A row added to the constructor below needs its height added here too, or
              // the last buttons leave the background.
              l.height = l.y + 2 * L + 2 * BH + 3 * PAD;
              if (TAGS) l.height += (skinHeight("item") + 2) * tagRows() + PAD;
              const rt::Dynamic skin = ModHandler::getWindowUI(rt::String("default"));
              l.background = skin.isNull() ? rt::Dynamic() : DrawableFactory::createFrom(skin, W, l.height);
              return l;
          }(),
          info_, std::move(itemId), std::move(onUpload_)) {}

ModUploadWindow::ModUploadWindow(rt::Ref<Container> container_, Layout l, rt::Dynamic info_, rt::Dynamic itemId,
                                 rt::Dynamic onUpload_)
    : ClickableWindow(container_, rt::make<renderer::Point2D>(formWidth(), l.height),
                      l.background.as<display::Displayable>(), true, true, true, 0.5, 0.5, nullptr) {
    const double W = formWidth(), PAD = Prompt::PAD, INNER = W - 2 * PAD;
    const double L = text::TextFormat::SIZE + 8, BH = skinHeight("default"), IH = skinHeight("item");
    const int32_t ROWS = tagRows();
    // The parameter is moved from here on, so later steps read the member info.
    info = std::move(info_);
    l.title->set_x(PAD);
    l.title->set_y(PAD);
    addChild(l.title.get());
    onUpload = std::move(onUpload_);

    // The label column is rounded to a whole number and half a PAD is taken from each side of the
    // split. With PAD 10, INNER 400 and SPLIT 0.3, A is 120: the label is 115 wide, the field
    // starts at 135, is 275 wide and ends at 410, which is the right margin W - PAD.
    const double A = std::floor(INNER * SPLIT + 0.5);
    const int32_t halfPad = Prompt::PAD / 2;
    const double labelW = A - halfPad;
    const double fieldX = 2 * PAD + labelW;
    const double fieldW = INNER - A - halfPad;
    double y = l.y;
    const rt::Dynamic containerValue(container_);
    // Captures y by reference, so each call places its row at the current height; the caller moves
    // y on afterwards.
    auto row = [&](const char* labelId, const rt::String& initial, const rt::Dynamic& action) {
        auto shown = rt::make<text::MutableTextDisplayable>(labelW, false, 2);
        shown->setColor(0xFFFFFF);
        shown->setText(label(kStore, labelId));
        auto text = rt::make<display::DisplayObject>(shown.get());
        text->set_x(PAD);
        text->set_y(y);
        addChild(text.get());
        auto field = rt::make<ui::TextField>(containerValue, fieldW, initial, 0, -1, 0, -1, nullptr, 200);
        field->set_x(fieldX);
        field->set_y(y);
        field->addEventListener(ui::TextField::ACTION, action);
        addClickable(rt::Ref<Clickable>(field.get()));
        return field;
    };
    note = row("notes", rt::String(""), rt::bindMethod(this, &ModUploadWindow::toName));
    y += L;
    // Without an item id the field shows the translated "new_id" text. Confirm turns any text that
    // is not purely digits into a null id, which asks for a new item.
    const rt::String initialId = itemId.isNull() ? shownText(label(kStore, "new_id")) : rt::toText(itemId);
    id = row("id", initialId, rt::bindMethod(this, &ModUploadWindow::_confirm));
    y += L + PAD;

    if (TAGS) {
        auto renderer = rt::make<OptionRenderer>(container_, rt::String(kStore),
                                                 display::InterfaceRef<ItemHandler>(static_cast<ItemHandler*>(this)),
                                                 (W - 3 * PAD) * 0.5, ModHandler::getButtonUI(rt::String("item")),
                                                 PointFactory::getDefault(), PAD * 0.5, 2, 0.5, rt::Dynamic());
        auto grid = rt::make<ListSprite>(clickables->clickables,
                                         display::InterfaceRef<ListItemRenderer>(renderer.get()), ROWS, 2);
        grid->set_x(PAD);
        grid->set_y(y);
        addChild(grid.get());
        auto settings = common::Settings::load(rt::String("settings"));
        // A stored choice wins whenever an array comes back, even an empty one; otherwise the
        // mod's own tags preset the toggles.
        const rt::Dynamic stored = settings->get(settingsKey(info))->getArray();
        rt::Ref<rt::ArrayObj> selection = stored.asRef<rt::ArrayObj>();
        // By name: the constructor is script-visible and takes any value as the mod description,
        // a script's own record among them.
        if (!selection) selection = rt::readMember(info, "tags", true).asRef<rt::ArrayObj>();
        const std::unordered_set<std::string> chosen = stringsOf(selection);
        tags = rt::makeArray();
        // The toggles follow the order of TAGS. A chosen tag that TAGS does not contain gets no
        // toggle and is therefore dropped at the next confirm.
        for (const rt::Dynamic& t : TAGS->items) {
            auto on = rt::make<Mutable>();
            on->set(rt::Dynamic(t.isString() && chosen.count(rt::toText(t).str()) != 0));
            auto value = rt::make<MutableBoolValue>(rt::toText(t), on);
            // The list and the grid share one value object, so confirm sees what the player
            // switched in the grid.
            tags->items.push_back(rt::Dynamic(value));
            grid->addItem(rt::Dynamic(value));
        }
        // Has to match the tag part of the height measured in the layout.
        y += PAD + (IH + 2) * ROWS;
    }

    const rt::Dynamic skin = ModHandler::getButtonUI(rt::String("default"));
    addClickable(rt::make<Button>(PAD, y, INNER, BH, skin, label(kStore, "agreement"),
                                  rt::bindMethod(this, &ModUploadWindow::agreement)));
    y += BH + PAD;
    addClickable(rt::make<Button>(PAD, y, Prompt::BWIDTH, BH, skin, label("common", "ok"),
                                  rt::bindMethod(this, &ModUploadWindow::confirm)));
    addClickable(rt::make<Button>(W - PAD - Prompt::BWIDTH, y, Prompt::BWIDTH, BH, skin, label("common", "cancel"),
                                  rt::bindMethod(static_cast<Window*>(this), &Window::close)));
    addClickable(rt::make<CloseButton>(rt::Dynamic(this), W, 0));

    details = rt::make<Details>(container_, static_cast<int32_t>(std::floor(W)));
    // The panel hangs 10 below the window's lower edge and is not part of its measured height.
    details->set_y(l.height + 10);
    addChild(details.get());
}

// Signs, blanks and points are refused, so "-5" and "12 " are not numbers while "007" is. The
// length is not limited, because the id stays text and is not converted.
bool ModUploadWindow::isPlainNumber(const rt::String& text) {
    if (text.isNull() || text.view().empty()) return false;
    for (char ch : text.view()) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

// Without a running application the field is still selected and only the keyboard focus is
// skipped.
void ModUploadWindow::focusField(ui::TextField* field) {
    rt::checkNotNull(field);
    rt::checkNotNull(clickables.get())->setSelected(rt::Ref<Clickable>(field));
    if (rt::Ref<Application> app = Application::getInstance())
        app->setFocus(display::InterfaceRef<display::Focusable>(static_cast<display::Focusable*>(field)));
    // The selection spans from cursor to cursor_end, so "abc" ends up with 0 and 3.
    field->cursor = 0;
    field->updateCursor();
    field->cursor_end = charCount(field->getText());
    field->updateCursor();
}

void ModUploadWindow::onOpened() {
    // Keeps the window alive until the method returns, even if something called from it drops the
    // last other reference.
    rt::Ref<ModUploadWindow> keep(this);
    focusField(note.get());
}

void ModUploadWindow::toName(const rt::Dynamic&) {
    rt::Ref<ModUploadWindow> keep(this);
    focusField(id.get());
}

// The field's listener passes an event, while the button calls confirm without one.
void ModUploadWindow::_confirm(const rt::Dynamic&) {
    confirm();
}

void ModUploadWindow::confirm() {
    rt::Ref<ModUploadWindow> keep(this);
    // By name: the constructor is script-visible and takes any value as the mod description,
    // a script's own record among them.
    rt::Dynamic chosen = rt::readMember(info, "tags", true);
    // Without toggles the mod's own tags go to the callback unchanged and nothing is stored.
    if (tags) {
        auto list = rt::makeArray();
        for (const rt::Dynamic& v : tags->items) {
            auto* value = v.as<MutableBoolValue>();
            if (value && value->getValue()) list->items.push_back(rt::Dynamic(value->id));
        }
        chosen = rt::Dynamic(list);
        auto settings = common::Settings::load(rt::String("settings"));
        settings->get(settingsKey(info))->setArray(common::Data::STRING, chosen);
        // Written out before the callback runs, so the choice is kept whatever becomes of the
        // upload.
        settings->flush();
    }
    const rt::String idText = rt::checkNotNull(id.get())->getText();
    const rt::Dynamic itemId = isPlainNumber(idText) ? rt::Dynamic(idText) : rt::Dynamic();
    if (!onUpload.isNull()) {
        const rt::Dynamic f = onUpload;
        // Cleared before the call, so a second confirm, even one made from inside the callback,
        // uploads nothing again.
        onUpload = rt::Dynamic();
        rt::call(f, {info, itemId, rt::Dynamic(rt::checkNotNull(note.get())->getText()), chosen});
    }
    close();
}

void ModUploadWindow::agreement() {
    // The page's address is a setting; without one nothing opens.
    if (!adv::AdvApp::settings) return;
    const rt::String page = adv::AdvApp::settings->get(rt::String("store_agreement"))->getString();
    if (page.isNull() || page.view().empty()) return;
    if (rt::Ref<adv::AdvApp> app = adv::AdvApp::getInstance()) app->loadURL(page);
}

// Nothing to do on a selection, since the toggles are read only on confirm.
void ModUploadWindow::onSelect(const rt::Dynamic&, const rt::Dynamic&) {}

void ModUploadWindow::onHover(const rt::Dynamic& item, const rt::Dynamic&) {
    // The panel is created last in the constructor, so a hover that comes earlier is ignored.
    if (!details) return;
    if (item.isNull()) {
        details->setInfo(rt::Dynamic());
        return;
    }
    // An item whose text is "maps" looks up "store.maps_desc".
    const rt::Dynamic text = common::Lang::getTextFromTitle(
        rt::String(std::string(kStore) + "." + rt::toText(item).str() + "_desc"), rt::Dynamic());
    details->setInfo(rt::Dynamic(rt::make<StringTooltip>(shownText(text))));
}

bool ModUploadWindow::isEnabled(const rt::Dynamic&) {
    return true;
}

// Scripts reach the members by these strings, so renaming a C++ member must leave its string as it
// is.
void ModUploadWindow::reflect(rt::ClassBuilder<ModUploadWindow>& c) {
    using M = ModUploadWindow;
    c.name("com.brellwick.quonda.ui.ModUploadWindow")
        .parent<ClickableWindow>()
        .ctor<rt::Ref<Container>, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
        .staticField("TAGS", &M::TAGS)
        .staticField("SPLIT", &M::SPLIT)
        .functionField("onUpload", &M::onUpload)
        .field("note", &M::note)
        .field("id", &M::id)
        .field("info", &M::info)
        .field("tags", &M::tags)
        .field("details", &M::details)
        .method("toName", &M::toName)
        .method("confirm", &M::confirm)
        .method("_confirm", &M::_confirm)
        .method("onOpened", &M::onOpened)
        .method("onSelect", &M::onSelect)
        .method("onHover", &M::onHover)
        .method("agreement", &M::agreement)
        .method("isEnabled", &M::isEnabled);
}

}  // namespace quonda::adv
