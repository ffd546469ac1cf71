/*
 * Shows one item stack as a tile icon or a template, with its count in the lower part. init
 * listens to the stack and to its stored count entry, and destroy undoes both. A change of count
 * only refreshes the label, while a change of item info makes updateInfo rebuild the children. The
 * info's template gets an onInit event after it is built and an onDestroy event before it is
 * replaced or the display goes away; lastItem and lastRenderer remember which pair is still owed
 * the latter.
 */
#include "ui/ItemDisplay.h"

#include <algorithm>
#include <cmath>

#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/Storage.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Color.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/tile/Tile.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "ui/MyXMLWindow.h"
#include "world/items/Item.h"
#include "world/items/ItemEvent.h"
#include "world/items/ItemInfo.h"

namespace ui {

using quonda::display::DisplayObject;
using world::Item;

namespace {

const rt::String& itemDisplayUpdated() {
    static const rt::String s("updated");
    return s;
}

}  // namespace

ItemDisplay::ItemDisplay(rt::Dynamic container_, rt::Ref<Item> item_, const rt::Dynamic& countSize,
                         rt::Ref<quonda::eventscript::IXml> renderer_)
    : LerpSprite(nullptr) {
    item = std::move(item_);
    // One variable map serves the templates and their events, so scripts in both see the same
    // item, container and updateInfo function.
    vars = quonda::eventscript::EventHandler::createVariables();
    vars->set(rt::String("item"), rt::Dynamic(item));
    vars->set(rt::String("updateInfo"), rt::bindMethod(this, &ItemDisplay::updateInfo));
    container = std::move(container_);
    vars->set(rt::String("container"), container);
    renderer = std::move(renderer_);
    const double s = countSize.isNull() ? 20.0 : rt::toNumber(countSize);
    // No count for a size that is no finite positive number (a window's "scale" 0 asks
    // for 20 / 0): a text of that size would stand at y = -inf.
    if (std::isfinite(s) && s > 0) {
        auto text = rt::make<quonda::text::TextDisplayable>(WIDTH - PAD, false, rt::String(), 2);
        text->color = 0xFFFFFF;
        text->size = s;
        count_ = rt::make<DisplayObject>(text.get());
        count_->set_y(HEIGHT - s);
        // The box is one unit wide and ends at x = 0. Placed at WIDTH, its scaleX is therefore its
        // width in units, and it grows to the left.
        auto box = rt::make<quonda::display::RectangleDisplayable>(
            0x66000000, rt::make<quonda::display::Rectangle2D>(-1, count_->get_y(), 1, s).get());
        count_bg = rt::make<DisplayObject>(box.get());
        count_bg->set_x(WIDTH);
    }
}

rt::Dynamic ItemDisplay::countEntry() const {
    auto* stack = rt::checkNotNull(item.get());
    // The entry is looked up again on each use; a missing item or storage raises.
    return rt::Dynamic(rt::checkNotNull(stack->storage.get())->get(rt::String("count")));
}

void ItemDisplay::init(quonda::event::Event* e) {
    rt::Ref<ItemDisplay> keep(this);
    LerpSprite::init(e);
    rt::checkNotNull(item.get())
        ->addEventListener(itemDisplayUpdated(), rt::bindMethod(this, &ItemDisplay::update_item));
    countEntry().as<quonda::common::Data>()->addEventListener(itemDisplayUpdated(),
                                                              rt::bindMethod(this, &ItemDisplay::updateCount));
    // Changes made before the listeners were attached went unheard, so both parts are brought up
    // to date here.
    updateCount(nullptr);
    updateInfo(nullptr);
}

void ItemDisplay::destroy(quonda::event::Event* e) {
    rt::Ref<ItemDisplay> keep(this);
    LerpSprite::destroy(e);
    // Unlike init, this accepts a missing item or storage, so teardown still reaches the
    // template's onDestroy.
    if (item) {
        item->removeEventListener(itemDisplayUpdated(), rt::bindMethod(this, &ItemDisplay::update_item));
        if (item->storage)
            countEntry().as<quonda::common::Data>()->removeEventListener(
                itemDisplayUpdated(), rt::bindMethod(this, &ItemDisplay::updateCount));
    }
    // Runs after the listeners are gone, so a script that changes the stack in onDestroy does not
    // trigger another rebuild.
    settleDestroy();
}

void ItemDisplay::update_item(world::ItemEvent* e) {
    if (!e) return;
    rt::Ref<ItemDisplay> keep(this);
    auto* stack = rt::checkNotNull(item.get());
    // The event carries the values from before the change, and only the part that differs is
    // redone. A rebuild on each count change would restart the template.
    if (stack->count_ != e->oldCount) updateCount(nullptr);
    if (stack->info_ != e->oldInfo) updateInfo(nullptr);
}

void ItemDisplay::updateCount(quonda::event::Event*) {
    // There is no label when the constructor was given an unusable size.
    if (!count_) return;
    auto* stack = rt::checkNotNull(item.get());
    auto* entry = countEntry().as<quonda::common::Data>();
    rt::String label;
    // A string in the count entry replaces the number: with "5/10" stored, that text is shown
    // whatever count_ is.
    const bool given = entry && entry->isString() && !entry->getString().isNull();
    label = given ? entry->getString() : rt::String(rt::intText(stack->count_));
    auto* text =
        count_->displayable.get() ? dynamic_cast<quonda::text::TextDisplayable*>(count_->displayable.get()) : nullptr;
    rt::checkNotNull(text)->setText(label);
    // The bounds depend on the text, so they are read after setText.
    const rt::Ref<quonda::display::Rectangle2D> bounds = text->getBounds();
    // Stretches the box from WIDTH to 4 units before the text: text starting 14 units before WIDTH
    // gives a width of 18.
    if (count_bg) count_bg->set_scaleX((WIDTH - (bounds ? rt::toNumber(bounds->x) : 0.0)) + 4);
    // A plain count of 1 or less is hidden, but a given string is shown even for a single item.
    const bool shown = given || stack->count_ > 1;
    count_->set_visible(shown);
    if (count_bg) count_bg->set_visible(shown);
}

void ItemDisplay::settleDestroy() {
    if (!lastRenderer) return;
    // The event passes lastItem to the script, so both fields are cleared only afterwards. A
    // second call then finds no renderer and does nothing.
    runTemplateEvent(lastRenderer, "onDestroy");
    lastItem = nullptr;
    lastRenderer = nullptr;
}

void ItemDisplay::updateInfo(quonda::event::Event*) {
    rt::Ref<ItemDisplay> keep(this);
    // onDestroy has to run while the old children are still attached.
    settleDestroy();
    removeAll(0);
    auto* stack = rt::checkNotNull(item.get());
    // Holds the info, since a template script may give the stack another one during the rebuild.
    const rt::Ref<world::ItemInfo> info = stack->info_;
    // An empty slot shows only this display's own template, without a count, and leaves no
    // onDestroy owed.
    if (!info) {
        if (renderer) addTemplate(renderer);
        return;
    }
    if (!info->tile.isNull()) {
        const rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::get(info->tile);
        // An info with its own renderer draws itself, so the tile icon is left out.
        if (tile && !info->renderer) {
            const rt::Dynamic drawable = tile->createDisplay();
            auto icon = rt::make<DisplayObject>(drawable.as<quonda::display::Displayable>());
            const double w = tile->getWidth(), h = tile->getHeight();
            // The smaller ratio fits the whole tile without distortion: a tile twice as wide as
            // WIDTH and half as high as HEIGHT gives min(0.5, 2) = 0.5.
            const double s = std::min(WIDTH / w, HEIGHT / h);
            icon->set_scaleX(s);
            icon->set_scaleY(s);
            const rt::Ref<quonda::renderer::Color> c = stack->getColor();
            if (c) {
                quonda::display::ColorTransform& ct = *icon->colorTransform;
                ct.set_red(c->r);
                ct.set_green(c->g);
                ct.set_blue(c->b);
                ct.set_alpha(c->a);
            }
            addChild(icon.get());
        }
    }
    if (info->renderer) addTemplate(info->renderer);
    if (renderer) addTemplate(renderer);
    // removeAll took these out as well. They go in last, box before text, so that the count lies
    // over the icon and the templates.
    if (count_) {
        addChild(count_bg.get());
        addChild(count_.get());
    }
    // Recorded before onInit because runTemplateEvent reads lastItem.
    lastItem = item;
    lastRenderer = info->renderer;
    if (lastRenderer) runTemplateEvent(lastRenderer, "onInit");
}

void ItemDisplay::addTemplate(const rt::Ref<quonda::eventscript::IXml>& xml) {
    // Elements the event runner does not run itself are display elements of this display.
    const rt::Dynamic build = rt::CapturingFunction::make(
        {rt::Dynamic(rt::Ref<ItemDisplay>(this)), rt::Dynamic(vars)},
        [](const std::vector<rt::Dynamic>& held, rt::Args args) {
            auto* element = args.empty() ? nullptr : args[0].as<platform::Xml>();
            if (!element) return rt::Dynamic(false);
            auto path = rt::make<quonda::eventscript::XmlPath>(rt::Ref<platform::Xml>(element),
                                                               args.size() > 1 ? rt::toText(args[1]) : rt::String());
            const rt::Dynamic made = MyXMLWindow::getElement(rt::Dynamic(path), held[1], rt::Dynamic());
            // An element that yields no display object is skipped; the others become children in
            // template order.
            if (auto* shown = made.as<DisplayObject>()) held[0].as<ItemDisplay>()->addChild(shown);
            return rt::Dynamic(false);
        },
        2);
    quonda::eventscript::EventHandler::handleElements(xml->elements(), build, rt::Dynamic(), vars, nullptr);
}

// Called with the info's renderer only; the display's own renderer is built by addTemplate but
// gets neither onInit nor onDestroy.
void ItemDisplay::runTemplateEvent(const rt::Ref<quonda::eventscript::IXml>& xml, const char* name) {
    quonda::adv::AdvApp::runEvent(container, rt::String(name), xml, rt::Dynamic(lastItem), rt::Dynamic(), vars);
}

void ItemDisplay::reflect(rt::ClassBuilder<ItemDisplay>& c) {
    using D = ItemDisplay;
    // The two defaults leave the count size and the renderer null, which means a size of 20 and no
    // extra template.
    c.name("ui.ItemDisplay")
        .parent<quonda::lerp::LerpSprite>()
        .ctor<rt::Dynamic, rt::Ref<Item>, rt::Dynamic, rt::Ref<quonda::eventscript::IXml>>(
            {rt::Dynamic(), rt::Dynamic()})
        .staticFieldReadOnly("PAD", &PAD)
        .staticFieldReadOnly("WIDTH", &WIDTH)
        .staticFieldReadOnly("HEIGHT", &HEIGHT)
        .field("item", &D::item)
        .field("__count", &D::count_)
        .field("__count_bg", &D::count_bg)
        .field("container", &D::container)
        .field("vars", &D::vars)
        .field("renderer", &D::renderer)
        .field("lastRenderer", &D::lastRenderer)
        .field("lastItem", &D::lastItem)
        .method("init", &D::init)
        .method("destroy", &D::destroy)
        .method("update_item", &D::update_item)
        .method("updateCount", &D::updateCount)
        .method("updateInfo", &D::updateInfo);
}

}  // namespace ui
