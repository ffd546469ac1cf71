// What the HUD tells the player: picked-up items, warnings, notices, quest cards, the
// low-health alarm and a lost controller.

#include <algorithm>
#include <cmath>
#include <vector>

#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/IControls.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/sound/Sound.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/ui/Popup.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "ui/GUI.h"
#include "ui/GUISupport.h"
#include "ui/GameScreen.h"
#include "ui/ItemPopup.h"
#include "ui/QuestItem.h"
#include "ui/QuestList.h"
#include "ui/Selection.h"
#include "world/items/Action.h"
#include "world/items/Item.h"
#include "world/objects/Object.h"
#include "world/state/Quest.h"
#include "world/state/QuestInfo.h"

namespace ui {

using quonda::common::mutable_::Mutable;

namespace {

// Between two pick-up notices, and between the aim mark and theirs.
constexpr double kPickupGap = 4;
constexpr double kPickupBeside = 8;

rt::Dynamic objectOfNote(const rt::Dynamic& e) {
    auto* event = e.as<quonda::event::ObjectEvent>();
    return event ? event->object : rt::Dynamic();
}

// Low: below a fifth of the maximum but not none; a ratio that is no number is not low.
bool healthLowNote(const world::Object* o) {
    if (!o || !o->health || !o->max_health) return false;
    const double r = rt::toNumber(o->health->get()) / rt::toNumber(o->max_health->get());
    return r < 0.2 && r != 0;
}

}  // namespace

void GUI::onDisconnect(const rt::Dynamic&) {
    pauseMenu();
    const rt::Dynamic text = quonda::common::Lang::getText(rt::String("warning"), rt::String("control_disconnect"));
    showWarning(rt::Ref<Mutable>(text.as<Mutable>()));
    // The pause menu stops the updates a warning fades in on: this one runs on the frames,
    // or it would wait unseen until the game goes on.
    if (auto* shown = warningPopup.as<quonda::ui::Popup>()) shown->setStatic(true);
}

void GUI::collect_item(const rt::Dynamic& e) {
    auto* item = objectOfNote(e).as<world::Item>();
    if (!item) return;
    hud::playSound("item");
    auto notice = rt::make<ItemPopup>(rt::Ref<quonda::ui::Container>(container.get()), item->clone());
    placePickup(*notice);
}

// The notices stand to the right of the aim mark, one a line: one that comes while others
// are still beside the mark goes below them. They all rise alike over the same life, so
// none runs into another, and none crosses the mark.
void GUI::placePickup(ItemPopup& notice) {
    std::erase_if(pickups, [](const rt::Ref<ItemPopup>& p) { return !p || !p->parent; });
    double markRight = container ? container->getWidth() * 0.5 : 0;
    double markMiddle = container ? container->getHeight() * 0.5 : 0;
    if (aimMark && aimMark->displayable)
        if (rt::Ref<quonda::display::Rectangle2D> b = aimMark->displayable->getBounds()) {
            markRight = get_x() + aimMark->get_x() + rt::toNumber(b->x) + rt::toNumber(b->width);
            markMiddle = get_y() + aimMark->get_y() + rt::toNumber(b->y) + rt::toNumber(b->height) * 0.5;
        }
    const double height = notice.lineBottom() - notice.lineTop();
    double top = std::floor(markMiddle - height * 0.5);
    std::vector<rt::Ref<ItemPopup>> above(pickups);
    std::sort(above.begin(), above.end(), [](const auto& a, const auto& b) { return a->lineTop() < b->lineTop(); });
    for (const rt::Ref<ItemPopup>& p : above)
        if (p->lineBottom() + kPickupGap > top && p->lineTop() < top + height + kPickupGap)
            top = std::ceil(p->lineBottom() + kPickupGap);
    notice.place(markRight + kPickupBeside, top);
    pickups.emplace_back(&notice);
}

void GUI::add_quest(const rt::Dynamic& e) {
    addQuest(objectOfNote(e));
}

void GUI::addQuest(const rt::Dynamic& quest) {
    auto* q = quest.as<world::Quest>();
    if (!q || !quests) return;
    rt::Ref<quonda::IXml> xml = q->info ? q->info->xml : nullptr;
    quests->addQuest(rt::Dynamic(container), xml, q->vars, nullptr, quest);
}

void GUI::rem_quest(const rt::Dynamic& e) {
    if (!quests || !quests->quests) return;
    const rt::Dynamic quest = objectOfNote(e);
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(quests->quests->items)) {
        auto* card = v.as<QuestItem>();
        if (card && card->data.isObject() && card->data.asObject() == quest.asObject()) {
            quests->removeQuest(rt::Ref<QuestItem>(card));
            return;
        }
    }
    // A quest whose card had no room has none to take away.
    quests->dropWaiting(quest);
}

namespace {

int32_t alarmCount = 0;

}  // namespace

// A HUD dropped without its destroy (its screen collected whole) takes its alarm out of the
// count; the music is the next HUD's to bring back.
GUI::~GUI() {
    if (alarmOn && alarmCount > 0) --alarmCount;
}

void GUI::updateHealth(const rt::Dynamic&) {
    if (!healthLowNote(object.get())) {
        endAlarm();
        return;
    }
    if (alarmOn) return;
    alarmOn = true;
    ++alarmCount;
    quonda::sound::SoundManager::setBGMPeak(0.5);
    quonda::sound::Sound::play(rt::Dynamic(rt::String("low_hp")), true, 1.0, rt::bindMethod(this, &GUI::setLowHP));
}

void GUI::endAlarm() {
    if (!low_hp.isNull()) {
        hud::stopChannel(low_hp);
        low_hp = rt::Dynamic();
    }
    if (!alarmOn) return;
    alarmOn = false;
    if (--alarmCount <= 0) {
        alarmCount = 0;
        quonda::sound::SoundManager::setBGMPeak(1.0);
    }
}

void GUI::setLowHP(const rt::Dynamic& channel) {
    if (!low_hp.isNull()) hud::stopChannel(low_hp);
    low_hp = channel;
    // A channel that arrives after the alarm ended has nothing to sound for.
    if (!alarmOn && !low_hp.isNull()) {
        hud::stopChannel(low_hp);
        low_hp = rt::Dynamic();
    }
}

void GUI::onWarning(const rt::Dynamic& e) {
    showWarning(rt::Ref<Mutable>(objectOfNote(e).as<Mutable>()));
}

void GUI::showWarning(const rt::Ref<Mutable>& text) {
    if (auto* shown = warningPopup.as<quonda::display::DisplayObject>(); shown && shown->stage) return;
    // A warning without text would have nothing to show.
    if (!text) return;
    hud::playSound("warning");
    const double w = container ? container->getWidth() : 0, h = container ? container->getHeight() : 0;
    warningPopup = rt::Dynamic(
        rt::make<quonda::ui::Popup>(container, w * 0.5, h * 0.5, 0, text, 0xFF2222, 20, 20, 20, nullptr, true));
}

void GUI::notification(const rt::Dynamic& e) {
    rt::Ref<Mutable> text(objectOfNote(e).as<Mutable>());
    if (!text || !notifications) return;
    auto popup = rt::make<quonda::ui::Popup>(container, 0, 0, 0, text, 0xFFFFFF, 20, 200, 20, nullptr, true);
    double h = 0;
    if (popup->displayable)
        if (rt::Ref<quonda::display::Rectangle2D> b = popup->displayable->getBounds()) h = rt::toNumber(b->height);
    const int32_t count = notifications->numChildren();
    if (count > 0)
        popup->set_y(notifications->getChildAt(count - 1)->get_y() - h - 8);
    else
        popup->set_y(-h - 100 - 8);
    notifications->addChild(popup.get());
}

}  // namespace ui
