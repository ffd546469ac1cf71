/*
 * Lists save slots in a scrolling window for either saving or loading. The constructor prepares
 * the renderers, then addAll asks rowSlots for the slots, newest first with one free slot among
 * them, and adds the rows; update repeats this while keeping the scroll position. Load mode adds
 * an export and a delete icon to a row, and the presence of exportRenderer is the flag for that
 * mode throughout. A chosen slot goes to onComplete as a save id, and icon hovers show their text
 * in the details panel.
 */
#include "ui/SaveList.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/common/Lang.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/TEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/Scrollbar.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/AbstractSaveButton.h"
#include "ui/DeleteRenderer.h"
#include "ui/ExportRenderer.h"
#include "ui/MyStaticPlayAnimation.h"
#include "ui/SaveRenderer.h"
#include "world/info/XmlRead.h"

namespace ui {

// Allocated and not freed, so the reference stays valid while other statics are destroyed at exit.
rt::Ref<quonda::common::mutable_::Mutable>& SaveList::EMPTY_SLOT = *new rt::Ref<quonda::common::mutable_::Mutable>();

namespace {

// The load list has three grid columns. Three shares of this width add up to one full row plus two
// icons.
constexpr double LOAD_COLUMN = (SaveList::ROW_WIDTH + 2 * SaveList::ICON_SIZE) / 3;
// The rows the viewport shows at the nominal row height.
constexpr int32_t VIEW_HEIGHT = 600;

rt::String listSlotId(int32_t slot) {
    return quonda::adv::AdvApp::slotToId(rt::Dynamic(slot));
}

rt::Ref<SaveRenderer> makeSaveRenderer(bool loadMode) {
    return rt::make<SaveRenderer>(nullptr, loadMode ? LOAD_COLUMN : SaveList::ROW_WIDTH);
}

// The renderer travels from the constructor's arguments into the base's, and is kept.
rt::Ref<SaveRenderer>& pendingSaveRenderer() {
    // The base constructor needs the renderer before the slotRenderer member exists, so it is
    // parked here. One place serves all lists: no second SaveList may begin construction before
    // the first has taken its renderer out.
    static rt::Ref<SaveRenderer>& r = *new rt::Ref<SaveRenderer>();
    return r;
}

const rt::Ref<SaveRenderer>& freshSaveRenderer(bool loadMode) {
    return pendingSaveRenderer() = makeSaveRenderer(loadMode);
}

rt::Dynamic saveListSkin() {
    return quonda::data::ModHandler::getWindowUI(rt::String("default"));
}

rt::Ref<quonda::common::mutable_::Mutable> emptySlotText(bool loadMode) {
    // A shared static, so the list built last decides whether the text is the one for a new game
    // or for an empty slot.
    SaveList::EMPTY_SLOT =
        quonda::common::Lang::getText(rt::String("common"), rt::String(loadMode ? "new_game" : "empty_slot"))
            .asRef<quonda::common::mutable_::Mutable>();
    return SaveList::EMPTY_SLOT;
}

}  // namespace

SaveList::SaveList(rt::Ref<quonda::ui::Container> container_, const rt::Ref<quonda::common::mutable_::Mutable>& title,
                   bool loadMode, const rt::Dynamic& onComplete_, double halign_, double valign_)
    : LabelledScrollWindow((emptySlotText(loadMode), rt::checkNotNull(title.get()), container_), saveListSkin(), title,
                           quonda::display::InterfaceRef<quonda::ui::ListItemRenderer>(freshSaveRenderer(loadMode)),
                           static_cast<int32_t>(std::floor(VIEW_HEIGHT / SaveRenderer::DEFAULT_HEIGHT)),
                           loadMode ? 3 : 1, halign_, valign_) {
    slotRenderer = std::move(pendingSaveRenderer());
    slotRenderer->handler = quonda::display::InterfaceRef<quonda::ui::ItemHandler>(this);
    // Must come before addAll, since getFirstEmpty, rowSlots and addAll tell load mode by
    // exportRenderer.
    if (loadMode) {
        exportRenderer = rt::make<ExportRenderer>(rt::Ref<SaveList>(this), slotRenderer);
        deleteRenderer = rt::make<DeleteRenderer>(rt::Ref<SaveList>(this), slotRenderer);
    }
    onComplete = onComplete_;
    addAll();
    details = rt::make<quonda::ui::Details>(container, 200);
    // Placed 10 below the window. Until details exists, hoverText returns without doing anything.
    details->set_y(getHeight() + 10);
    addChild(details.get());
}

void SaveList::onSelect(const rt::Dynamic& slot, const rt::Dynamic&) {
    // onComplete receives the list itself and the slot's id, not its number.
    const rt::Dynamic args[] = {rt::Dynamic(this), rt::Dynamic(listSlotId(rt::toInt(slot)))};
    rt::call(onComplete, rt::Args(args, 2));
}

int32_t SaveList::getFirstEmpty() {
    // Slot 0 is not offered, as the search starts at 1. If 1 is taken and 2 is free within the
    // limit, the answer is 2.
    for (int32_t i = 1; i <= LAST_FREE; ++i)
        if (!quonda::adv::AdvApp::hasSave(listSlotId(i))) return i;
    // Without an export column the list is for saving, and -1 tells rowSlots to leave the free row
    // out.
    if (!exportRenderer) return -1;
    // Loading offers a new game in the smallest free slot past them: a slot taken by an
    // imported save must not be listed twice.
    for (int32_t i = LAST_FREE + 1;; ++i)
        if (!quonda::adv::AdvApp::hasSave(listSlotId(i))) return i;
}

int32_t SaveList::sortSaves(int32_t a, int32_t b) {
    const double ta = quonda::adv::AdvApp::getSaveTime(listSlotId(a));
    const double tb = quonda::adv::AdvApp::getSaveTime(listSlotId(b));
    if (ta == tb) return a < b ? -1 : (a > b ? 1 : 0);
    // Positive when b is newer, which puts a after it: times 100 and 200 give 1. Equal times were
    // settled above by the lower slot number.
    const double d = tb - ta;
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// Gathers the valid saves, keeps the newest up to MOST_ROWS and works the free slot in. The free
// slot cannot repeat a listed one, because listed slots have a save and the free one has none.
std::vector<int32_t> SaveList::rowSlots() {
    // Each slot with its time, read once: the sort would read them at each comparison.
    std::vector<std::pair<double, int32_t>> timed;
    const bool loadMode = static_cast<bool>(exportRenderer);
    const rt::Dynamic keys = quonda::adv::AdvApp::getSaveSlots();
    for (const rt::Dynamic& key : world::XmlRead::drain(keys)) {
        if (!key.isString()) continue;
        const rt::String id = key.asString();
        if (id.view().substr(0, 4) != "slot" || !quonda::adv::AdvApp::hasSave(id)) continue;
        const int32_t n = quonda::adv::AdvApp::idToSlot(id);
        // Only a slot's own id is a row: "slot-1" or "slot007" (an imported index may hold
        // any key) would be offered, then loaded under a name the game never gives.
        if (n < 0 || listSlotId(n) != id) continue;
        // Slot 0 can be loaded but is not listed for saving over.
        if (loadMode || n > 0) timed.emplace_back(quonda::adv::AdvApp::getSaveTime(id), n);
    }
    // As sortSaves orders them: newer first, equal times by the lower slot.
    const auto newer = [](const std::pair<double, int32_t>& a, const std::pair<double, int32_t>& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    const size_t shown = std::min(timed.size(), MOST_ROWS);
    // Only the rows to be shown are put in order; what lies beyond them stays unsorted and is
    // dropped.
    std::partial_sort(timed.begin(), timed.begin() + static_cast<std::ptrdiff_t>(shown), timed.end(), newer);
    if (timed.size() > shown)
        quonda::common::TraceOutput::trace(
            rt::Dynamic("WARNING: saves: the list shows the " + std::to_string(shown) + " newest of " +
                        std::to_string(timed.size()) + " saves"),
            rt::Dynamic());
    std::vector<int32_t> slots;
    // One place more than the saves, for the free slot.
    slots.reserve(shown + 1);
    for (size_t i = 0; i < shown; ++i) slots.push_back(timed[i].second);
    const int32_t e = getFirstEmpty();
    if (e >= 0) {
        // A short list gets the free slot at its end; a longer one gets it right below the newest
        // save, where no scrolling is needed: slots 5, 3, 2 with 1 free become 5, 1, 3, 2.
        // FREE_ROW_AFTER has to stay at 1 or more, since begin() + 1 needs an element to follow.
        if (slots.size() < static_cast<size_t>(FREE_ROW_AFTER))
            slots.push_back(e);
        else
            slots.insert(slots.begin() + 1, e);
    }
    return slots;
}

void SaveList::addAll() {
    quonda::ui::scroll::ScrollList* l = rt::checkNotNull(list.get());
    // Discards what was counted before this fill, so that the warning at the end covers these rows
    // alone.
    AbstractSaveButton::takeUnread();
    const std::vector<int32_t> slots = rowSlots();
    for (int32_t slot : slots) {
        addItem(rt::Dynamic(slot));
        // The order save, export, delete fills the three columns of the grid; leaving one out
        // would shift the cells after it.
        if (exportRenderer) {
            l->addMixedItem(rt::Dynamic(slot),
                            quonda::display::InterfaceRef<quonda::ui::ListItemRenderer>(exportRenderer));
            l->addMixedItem(rt::Dynamic(slot),
                            quonda::display::InterfaceRef<quonda::ui::ListItemRenderer>(deleteRenderer));
        }
    }
    // The rows whose save could not be read, in one line for the store.
    if (const AbstractSaveButton::Unread unread = AbstractSaveButton::takeUnread(); unread.rows > 0)
        quonda::common::TraceOutput::trace(
            rt::Dynamic("WARNING: saves: " + std::to_string(unread.rows) + " of the " + std::to_string(slots.size()) +
                        " saves listed could not be read (" + unread.first + ")"),
            rt::Dynamic());
}

// Rebuilds the rows after the saves have changed. Selection point and scroll position must be read
// first, because clear and addAll replace the rows they belong to.
void SaveList::update() {
    // Both references keep their objects alive through the rebuild, even if something it sets off
    // lets go of them.
    rt::Ref<SaveList> keep(this);
    rt::Ref<quonda::ui::scroll::ScrollList> l(rt::checkNotNull(list.get()));
    const rt::Ref<quonda::renderer::Point2D> point =
        clickables && clickables->selected ? quonda::ui::scroll::ScrollList::preSwitch(clickables) : nullptr;
    rt::Ref<quonda::ui::scroll::ListGrid> grid = l->getList();
    const double y0 = grid ? grid->get_y() : 0;
    l->clear();
    addAll();
    // The grid's y is the negative of the scroll offset. Scrolled to 300 with 800 of content left
    // in a 600 view, the offset becomes 200; content shorter than the view gives a negative limit,
    // which the outer max turns into 0.
    const double offset = std::max(0.0, std::min(-y0, l->getScrollHeight() - l->getViewportHeight()));
    // If the grid already stands at the wanted offset, only the scrollbar has to learn the new
    // length.
    if (grid && grid->get_y() == -offset) {
        if (l->scrollbar) l->scrollbar->update();
    } else {
        l->updateScroll(offset, true);
    }
    if (point && clickables) {
        // Resets the selection using the point remembered from before, as the button selected then
        // has been replaced.
        auto e = rt::make<quonda::event::TEvent>(rt::String(""), 0, point->x, point->y, 0);
        clickables->reset(e.get());
    }
}

// Centres the panel on a button and fills it with the text for the id. Hiding, or having no
// button, empties the panel.
void SaveList::hoverText(const rt::String& id, const rt::Ref<quonda::ui::Button>& button, bool show) {
    if (!details) return;
    if (!show || !button) {
        details->setInfo(rt::Dynamic());
        return;
    }
    // Button coordinates are relative to the grid, and the grid's to its scroller, so both offsets
    // are added to reach the list's own space. A button without bounds counts as a point.
    double bx = button->get_x(), by = button->get_y(), bw = 0, bh = 0;
    if (button->bounds) {
        bw = button->bounds->max_x - button->bounds->min_x;
        bh = button->bounds->max_y - button->bounds->min_y;
    }
    if (const auto& grid = button->parent) {
        bx += grid->get_x();
        by += grid->get_y();
        if (const auto& scroller = grid->parent) {
            bx += scroller->get_x();
            by += scroller->get_y();
        }
    }
    // A button at 400 that is 50 wide, with a panel 200 wide, puts the panel at 325.
    details->set_x(bx + (bw - details->getWidth()) / 2);
    // The title gives an observable text: the panel shows its words, not the observable's
    // own string form, which is the title's section and id.
    const rt::Dynamic title = quonda::common::Lang::getTextFromTitle(id, rt::Dynamic());
    auto* observed = title.as<quonda::common::mutable_::Mutable>();
    rt::Dynamic text = observed ? observed->get() : title;
    // A missing text shows its id, so the hover is not blank.
    if (text.isNull()) text = rt::Dynamic(id);
    // The button is as tall as its row, so the text is placed by an ICON_SIZE square centred in
    // that height.
    details->setStringPos(text, by + (bh - ICON_SIZE) / 2, 28);
}

// Makes a button one icon wide and as tall as the row. With an unknown tile or a disabled slot the
// button still comes back, without an icon, so the row keeps its three cells.
rt::Ref<quonda::ui::Button> SaveList::createIconButton(double x, double y, double size, const rt::String& tileId,
                                                       const rt::Dynamic& click, bool enabled,
                                                       const rt::Dynamic& hoverId) {
    auto button = rt::make<quonda::ui::Button>(
        x, y, ICON_SIZE, size, quonda::data::ModHandler::getButtonUI(rt::String("item")), nullptr, rt::Dynamic());
    const rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::find(tileId);
    if (!tile) {
        quonda::console::DeveloperConsole::log(rt::Dynamic(rt::String("No Tile found: " + tileId.str())));
    } else if (enabled) {
        auto icon =
            rt::make<quonda::display::DisplayObjectContainer>(tile->createDisplay().as<quonda::display::Displayable>());
        // Centres the tile in the row: in a row of 60, a tile 40 high starts at 10. The hover
        // animation below takes the same y so that it covers the still icon exactly.
        icon->set_y((size - tile->getHeight()) / 2);
        button->bg = icon;
        button->addChildAt(icon.get(), 0);
        auto anim = rt::make<MyStaticPlayAnimation>(tile, tileId, 10);
        anim->set_y(icon->get_y());
        if (button->hover) button->hover->addChild(anim.get());
    }
    // Set whatever enabled says; that flag governs the icon and the hover text only.
    button->onClickFunc = click;
    if (!hoverId.isNull() && enabled) {
        // An id that is not a string becomes an empty one, so the callback can read it as a string
        // without a check. The callback holds the button that holds it, a cycle of references.
        const rt::Dynamic self(this), held(button), idv(hoverId.isString() ? hoverId : rt::Dynamic(rt::String()));
        button->onHoverFunc = rt::CapturingFunction::make(
            {self, held, idv},
            [](const std::vector<rt::Dynamic>& h, rt::Args a) {
                if (auto* list = h[0].as<SaveList>())
                    list->hoverText(h[2].asString(), h[1].asRef<quonda::ui::Button>(), rt::toBool(rt::argOr(a, 0)));
                return rt::Dynamic();
            },
            2);
    }
    return button;
}

void SaveList::traverse(rt::Tracer& t) {
    // Reported here in addition to what the base traces; clearReferences drops the same reference,
    // and the two should be kept in step.
    t(rt::Dynamic(slotRenderer));
    LabelledScrollWindow::traverse(t);
}

void SaveList::clearReferences() {
    slotRenderer = nullptr;
    LabelledScrollWindow::clearReferences();
}

void SaveList::reflect(rt::ClassBuilder<SaveList>& c) {
    using L = SaveList;
    // The two defaults let scripts leave out the alignments, which then are 0.5 each.
    c.name("ui.SaveList")
        .parent<LabelledScrollWindow>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Ref<quonda::common::mutable_::Mutable>, bool, rt::Dynamic, double,
              double>({rt::Dynamic(0.5), rt::Dynamic(0.5)})
        .field("details", &L::details)
        .field("exportRenderer", &L::exportRenderer)
        .field("deleteRenderer", &L::deleteRenderer)
        .field("onComplete", &L::onComplete)
        .method("onSelect", static_cast<void (L::*)(const rt::Dynamic&, const rt::Dynamic&)>(&L::onSelect))
        .method("onHover", &L::onHover)
        .method("isEnabled", &L::isEnabled)
        .method("includeSlot", &L::includeSlot)
        .method("getFirstEmpty", &L::getFirstEmpty)
        .method("addAll", &L::addAll)
        .method("update", &L::update)
        .method("hoverText", &L::hoverText)
        .method("createIconButton", &L::createIconButton)
        .staticMethod("sortSaves", &L::sortSaves)
        .staticField("EMPTY_SLOT", &L::EMPTY_SLOT)
        .staticFieldReadOnly("ICON_SIZE", &SaveList::ICON_SIZE);
}

}  // namespace ui
