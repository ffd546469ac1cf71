/*
 * Builds one player's HUD over a GameScreen and ties it to that player's character, input and
 * scripts. The constructor takes over state from the character, sets the starting view angles,
 * prepares the script scope and creates the tool row, notifications and aim mark. init() places
 * them, activates the selected action and attaches the listeners through subscribe(); destroy()
 * takes them off through the same method. Two world objects feed the HUD: object, whose body and
 * health it follows, and eye, whose inventory, quests and stored tool it shows. They are the same
 * unless a separate eye is given.
 */
#include "ui/GUI.h"

#include <algorithm>
#include <cmath>

#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Storage.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/KeyRenderer.h"
#include "quonda/ui/TouchAdapter.h"
#include "render/GameRoot.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"
#include "ui/GUISupport.h"
#include "ui/GameScreen.h"
#include "ui/ItemPopup.h"
#include "ui/MyKeyRenderer.h"
#include "ui/QuestList.h"
#include "ui/Selection.h"
#include "world/area/Area.h"
#include "world/info/BaseInfo.h"
#include "world/info/ObjectInfo.h"
#include "world/info/XmlRead.h"
#include "world/items/Action.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/objects/Character.h"
#include "world/objects/Mat4LookTo.h"
#include "world/objects/Object.h"
#include "world/objects/Player.h"
#include "world/state/Quest.h"

namespace ui {

using quonda::common::mutable_::Mutable;
using quonda::display::DisplayObjectContainer;
using quonda::lerp::LerpSprite;
using namespace hud;

// A scratch point made on the first call and shared by every GUI, since the static belongs to the
// function and not to an instance. Its contents last until the next user writes to it, so copy out
// what must be kept.
rt::Ref<quonda::display::Point2D>& GUI::point() {
    static rt::Ref<quonda::display::Point2D> p = rt::make<quonda::display::Point2D>();
    return p;
}

// Returns a reference to the Ref itself, so the static can be replaced and not just written to;
// the setter of __point in reflect() relies on this.
rt::Ref<quonda::renderer::Point>& GUI::point_() {
    static rt::Ref<quonda::renderer::Point> p = rt::make<quonda::renderer::Point>();
    return p;
}

namespace {

void putLocalHud(script::Locals& locals, const char* name, const rt::Dynamic& value) {
    locals.put(script::Names::intern(name), rt::Dynamic(rt::make<script::Cell>(value)));
}

// The tool row's key caps are drawn at three quarters of the other hints' size.
constexpr double kSlotKeyScale = 0.75;

// A settings entry without a type becomes a number of that value.
void defaultNumberHud(const char* key, double value) {
    rt::Ref<quonda::common::Settings> settings = quonda::adv::AdvApp::settings;
    // Without settings, or for a key that yields no entry, nothing is done. An entry that already
    // holds data keeps it, so a sensitivity the player has set survives the making of a new HUD.
    if (!settings) return;
    rt::Ref<quonda::common::Data> d = settings->get(rt::String(key));
    if (d && !d->hasData()) d->setFloat(rt::Dynamic(value));
}

// A key hint of the HUD, faded to three quarters. Its cap is drawn centred on (x, y) and
// KeyRenderer::WIDTH wide (times scale), which the game makes wider than the 32 pixels the
// places were laid out for; a cap that would pass the end of its half of the bar (the
// screen edge but for the bar's margin) is moved in until it ends there, so no key is cut
// by the edge.
void addHintHud(DisplayObjectContainer* parent, const char* action, const rt::Ref<Mutable>& bindings, double x,
                double y, bool rightHalf, double scale = 1) {
    auto hint = rt::make<MyKeyRenderer>(rt::String(action), bindings);
    hint->set_scaleX(hint->get_scaleX() * scale);
    hint->set_scaleY(hint->get_scaleY() * scale);
    const double half = quonda::ui::KeyRenderer::WIDTH * 0.5 * scale;
    // With a cap 48 wide, half is 24: the help key asked for at 16 in the left half moves to 24,
    // while the cancel key at -92 in the right half is already below -24 and stays. Right-half
    // positions are negative because that container hangs from the right edge.
    hint->set_x(rightHalf ? std::min(x, -half) : std::max(x, half));
    hint->set_y(y);
    hint->set_alpha(0.75);
    parent->addChild(hint.get());
}

// The look of a tool slot: the button skin at slot size.
rt::Dynamic slotDrawableHud(const rt::Dynamic& skin) {
    if (skin.isNull()) return rt::Dynamic();
    // Two kinds of skin are understood, each asked for a 64 by 64 background. Any other kind gives
    // null, and addToolSlots() then leaves the slot with the look its item display came with.
    if (skin.as<quonda::ui::DrawableFactory>()) return quonda::ui::DrawableFactory::createFrom(skin, 64, 64);
    if (auto* button = dynamic_cast<quonda::ui::ButtonFactory*>(skin.asObject())) return button->createBG(64, 64);
    return rt::Dynamic();
}

}  // namespace

GUI::GUI(const rt::Ref<world::Object>& object_, const rt::Ref<GameScreen>& container_,
         const rt::Ref<world::Object>& eye_)
    : LerpSprite(nullptr) {
    hidingTool = false;
    toolTint = rt::make<quonda::renderer::Color>(1, 1, 1, 1);
    windows = rt::make<rt::ArrayObj>();
    tooltips = rt::make<rt::ArrayObj>();
    params = rt::make<rt::AnonObj>();
    object = object_;
    container = container_;
    rt::checkNotNull(object.get());
    rt::checkNotNull(container.get());
    controls = rt::Ref<quonda::controls::IControls>(container->getControls().as<quonda::controls::IControls>());
    eye = eye_ ? eye_ : object;

    // The order matters from here on: this call fills cursorItem and selected_tool, which the
    // cursor display and makeToolRow() read, and makeToolRow() creates the left and right halves
    // that addToolSlots() fills.
    takeOverCharacter();
    quests = rt::make<QuestList>();
    addChild(quests.get());
    startLookAtBody();
    makeScriptScope();

    cursor = makeItemDisplay(rt::Dynamic(container), rt::Dynamic(cursorItem));
    selection = rt::make<Selection>();
    // Starts the view at the point of the bob the body is in: the sine of bob_speed times bob_f,
    // scaled by bob_ht. A bob_f of 0 gives no offset.
    if (auto* info = object->info.get())
        container->set_offsetZ(std::sin(info->bob_speed * object->bob_f) * info->bob_ht);
    makeToolRow();
    if (auto* inventory = eye->inventory.as<world::Inventory>()) addToolSlots(*inventory);
    addChild(tools.get());
    notifications = rt::make<DisplayObjectContainer>();
    addChild(notifications.get());
    addAimMark();
}

// The character's cursor item and selected tool, the look speeds, and how its body turns.
void GUI::takeOverCharacter() {
    if (auto* character = dynamic_cast<world::Character*>(eye.get()); character && character->cursorItem)
        cursorItem = character->cursorItem;
    else
        cursorItem = rt::make<world::Item>(nullptr, 0);

    if (eye->storage) {
        // selected_tool becomes the storage entry itself, so the HUD and the eye's storage share
        // one value, and its updated event is the one subscribe() listens to. An entry without
        // data is set to 0, the first slot.
        rt::Ref<quonda::common::Data> tool = eye->storage->get(rt::String("tool"));
        if (tool && !tool->hasData()) tool->setInt(rt::Dynamic(0));
        selected_tool = tool;
    }
    if (!selected_tool) selected_tool = rt::make<Mutable>();
    defaultNumberHud("mouse_sensitivity", 0.1);
    defaultNumberHud("look_sensitivity", 6);

    physics::RigidBody* body = object->body.get();
    if (body) {
        // A nonzero z in the rotation factor means the physics may turn the body about z. Such a
        // body gets a rotatePower of 7 and extra angular damping; for one locked about z the power
        // is 0 and the damping is left as it was.
        rt::Ref<physics::Vec3> factor = body->getRotationFactor();
        rotatePower = factor && factor->z != 0 ? 7 : 0;
        if (rotatePower > 0) body->setAngularDamping(20);
    }
    motion.takeOver(*object);
}

// The view starts looking where the body and its eye face.
void GUI::startLookAtBody() {
    physics::RigidBody* body = object->body.get();
    if (body) {
        physics::Mat3 m;
        body->readRotation(m);
        double zAngle;
        // At an e02 of 1 or -1, e00 and e01 both vanish and their atan2 would lose the heading. It
        // is then taken from e21 and e11, and halved because the turns about the other two axes
        // merge into one angle there. In the ordinary case a quarter turn, with e00 = 0 and e01 =
        // -1, gives atan2(1, 0), half of pi.
        if (m.e02 <= -1)
            zAngle = -0.5 * std::atan2(m.e21, m.e11);
        else if (m.e02 >= 1)
            zAngle = 0.5 * std::atan2(m.e21, m.e11);
        else
            zAngle = std::atan2(-m.e01, m.e00);
        pan = target_pan = zAngle;
    }
    if (eye->eye_ && eye->eye_->position && eye->eye_->rotation) tilt = target_tilt = eye->getEyeRotation()->x;
}

// The variables and locals the HUD's scripts run with.
void GUI::makeScriptScope() {
    vars = quonda::EventHandler::createVariables();
    vars->set(rt::String("area"), screenArea());
    // Scripts see the eye under the name object, not the HUD's own object; the two differ when the
    // constructor was given a separate eye.
    vars->set(rt::String("object"), rt::Dynamic(eye));
    vars->set(rt::String("gui"), rt::Dynamic(rt::Ref<GUI>(this)));
    vars->set(rt::String("container"), rt::Dynamic(container));

    locals = rt::make<script::Locals>();
    // exists is bound to the map itself, so it also finds variables added later, whereas state is
    // worked out once, from the area the screen has when the HUD is made.
    putLocalHud(*locals, "exists", rt::bindMethod(vars.get(), &rt::StringMap::exists));
    putLocalHud(*locals, "eval", rt::bindMethod(this, &GUI::evaluate));
    putLocalHud(*locals, "parseString", rt::bindMethod(this, &GUI::parseString_));
    putLocalHud(*locals, "state", gameStateOf(screenArea()));
}

// The tool row: its two halves and the highlight of the selected slot.
void GUI::makeToolRow() {
    tools = rt::make<LerpSprite>(nullptr);
    addChild(tools.get());
    left = rt::make<DisplayObjectContainer>();
    left->set_x(2);
    tools->addChild(left.get());
    right = rt::make<DisplayObjectContainer>();
    tools->addChild(right.get());

    auto rect = rt::make<quonda::display::Rectangle2D>(0, 0, 64, 64);
    auto highlight = rt::make<quonda::display::RectangleDisplayable>(static_cast<int32_t>(0x660088FF), rect.get());
    tool_selection = rt::make<LerpSprite>(highlight.get());
    // Counts from the left for now, so tool 3 gives 192; resize() replaces this with getToolX()
    // when init() runs.
    tool_selection->set_x(rt::toInt(selected_tool->get()) * 64.0);
    tools->addChildAt(tool_selection.get(), 0);
}

// A slot for each tool of the row, each with the key that picks it; the bag, and the keys
// of the row's other actions and of help.
void GUI::addToolSlots(world::Inventory& inventory) {
    const rt::Dynamic skin = quonda::ModHandler::getButtonUI(rt::String("small"));
    rt::Ref<Mutable> bindings = controls ? controls->getControls() : nullptr;
    const int32_t n = inventory.getWidth();
    // With an odd width the extra slot goes right: of 9 slots, 0 to 3 go left at x 0 to 192, and 4
    // to 8 go right at (4 - 9) * 64 = -320 up to -64, measured back from the right edge.
    const int32_t half = n >> 1;
    for (int32_t i = 0; i < n; ++i) {
        const rt::Ref<world::Item> item = slotItem(i);
        const rt::Dynamic d = makeItemDisplay(rt::Dynamic(container), rt::Dynamic(item));
        auto* shown = d.as<quonda::display::DisplayObject>();
        if (!shown) continue;
        // The slot's own display, just made: its background is set by type.
        if (auto* look = slotDrawableHud(skin).as<quonda::display::Displayable>()) shown->set_displayable(look);
        DisplayObjectContainer* parent = i >= half ? right.get() : left.get();
        shown->set_x(i >= half ? (i - n) * 64.0 : i * 64.0);
        parent->addChild(shown);
        // The key sits in the slot's lower left, clear of the count in its lower right (up to
        // two digits, whose plate starts some 37 pixels in) and of the slot before: a full-size
        // cap, 48 wide, would reach from one count to the next.
        const double cap = quonda::ui::KeyRenderer::WIDTH * kSlotKeyScale;
        // Actions are numbered from 1 while slots count from 0, so slot 2 shows the key of tool3.
        // With a cap 36 wide its hint is centred at 128 + 18 = 146, which puts the cap's left edge
        // flush with the slot's.
        addHintHud(parent, ("tool" + std::to_string(i + 1)).c_str(), bindings, shown->get_x() + cap * 0.5, 48,
                   i >= half, kSlotKeyScale);
    }
    rt::Ref<world::BaseInfo> suit = world::BaseInfo::get(rt::String("item"), rt::String("suit"));
    if (auto* suitInfo = dynamic_cast<world::ItemInfo*>(suit.get())) {
        bag = makeItemDisplay(rt::Dynamic(container), rt::Dynamic(suitInfo->create(1)));
        if (auto* b = bag.as<quonda::display::DisplayObject>()) {
            b->set_x(-64);
            b->set_y(-64);
            right->addChild(b);
        }
    }
    // In a row left of the bag, which they would hide standing over it.
    addHintHud(right.get(), "prev_tool", bindings, -204, -16, true);
    // The three hints stand 56 apart, which leaves 8 between caps 48 wide; the cancel cap ends at
    // -92 + 24 = -68, just short of the bag at -64.
    addHintHud(right.get(), "next_tool", bindings, -148, -16, true);
    addHintHud(right.get(), "cancel", bindings, -92, -16, true);
    if (rt::Ref<quonda::IXml> helpXml = helpDefinition()) {
        if (!firstIcon(helpXml).isNull()) {
            help = rt::make<LerpSprite>(nullptr);
            help->set_y(-64);
            left->addChild(help.get());
            updateHelp();
        }
        addHintHud(left.get(), "help", bindings, 16, -16, false);
    }
}

// A missing tile is reported by the lookup and leaves the view without a mark.
void GUI::addAimMark() {
    const rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::get(rt::String("hud_aim"));
    if (!tile) return;
    aimMark = rt::make<quonda::display::DisplayObject>(tile->createDisplay().as<quonda::display::Displayable>());
    addChild(aimMark.get());
}

void GUI::placeAimMark() {
    if (!aimMark || !container) return;
    const rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::get(rt::String("hud_aim"));
    const double w = tile ? tile->getWidth() : 0, h = tile ? tile->getHeight() : 0;
    // Rounds down to whole pixels: a view 801 wide and a tile 32 wide give 384.5, placed at 384.
    // Should the tile not be found now, w and h are 0 and the mark's corner takes the middle.
    aimMark->set_x(std::floor((container->getWidth() - w) / 2));
    aimMark->set_y(std::floor((container->getHeight() - h) / 2));
}

// The mark shows only where the tools aim from the middle of the view: not while a
// window owns the input, nor on a screen without a character.
void GUI::showAimMark() {
    if (!aimMark) return;
    const bool windowOpen = controls && controls->currentPriority() > 0;
    aimMark->set_visible(container && !container->object.isNull() && !windowOpen);
}

rt::Dynamic GUI::screenArea() const {
    return container ? container->area : rt::Dynamic();
}

rt::Dynamic GUI::eventScreen() const {
    if (container) return rt::Dynamic(container);
    return render::GameRoot::getScreenForPlayer(rt::Dynamic(object));
}

rt::Dynamic GUI::hook(const char* name) const {
    return world::PlayerController::hook(object.get(), name);
}

rt::Ref<world::Item> GUI::slotItem(int32_t i) const {
    if (!eye) return nullptr;
    auto* inventory = eye->inventory.as<world::Inventory>();
    // Tools are row 0 of the inventory, so the index runs from 0 to getWidth() - 1. An index
    // outside that, or an inventory without rows, gives null here and does not reach getItem().
    if (!inventory || i < 0 || i >= inventory->getWidth() || inventory->getHeight() < 1) return nullptr;
    return inventory->getItem(i, 0);
}

bool GUI::isLive() const {
    if (locked) return false;
    rt::Ref<quonda::Application> app = quonda::Application::getInstance();
    return app && app->speed_mod > 0 && !app->isPaused();
}

void GUI::listenToTool(const rt::Ref<world::Item>& tool, bool listen) {
    if (!tool) return;
    const rt::String changing(world::Item::CHANGING_INFO);
    const rt::String updated("updated");
    if (listen) {
        tool->addEventListener(changing, rt::bindMethod(this, &GUI::selection_changed1));
        tool->addEventListener(updated, rt::bindMethod(this, &GUI::selection_changed2));
    } else {
        // The methods are bound anew here, so removal depends on two bindings of one method to one
        // HUD comparing equal, and on being given the very item that was listened to.
        tool->removeEventListener(changing, rt::bindMethod(this, &GUI::selection_changed1));
        tool->removeEventListener(updated, rt::bindMethod(this, &GUI::selection_changed2));
    }
}

void GUI::init(quonda::event::Event* e) {
    // Holds the HUD for the length of the call, since the scripts run below could drop the last
    // reference to it.
    rt::Ref<GUI> keep(this);
    LerpSprite::init(e);
    resize();
    const rt::Ref<world::Item> held = getSelectedItem();
    // activated keeps onActivate and onDeactivate in pairs: a second init() does not activate the
    // action again unless a destroy() has cleared the flag in between.
    if (!activated) {
        activated = true;
        if (rt::Ref<world::Action> action = getSelectedAction())
            action->onActivate(rt::Dynamic(held), vars, rt::Dynamic(locals));
    }
    updateSelection();
    // Comes after updateSelection(), because lastTool is tested as that call left it. If it is
    // null, an eye that defines a hideTool function has it called with the tool transform and
    // null.
    if (lastTool.isNull() && eye) {
        const rt::Dynamic hideTool = eye->vars ? eye->vars->get(rt::String("hideTool")) : rt::Dynamic();
        if (rt::isFunctionValue(hideTool))
            rt::call(hideTool, {rt::Dynamic(rt::Ref<world::Mat4LookTo>(eye->getToolTransform())), rt::Dynamic()});
    }
    subscribe(true);
    if (quests) {
        // The cards are rebuilt from the player's list, so a HUD initialised twice does not show a
        // quest twice. The loop walks a copy, so a change to the list during addQuest() cannot
        // upset the iteration.
        quests->clear();
        if (auto* player = dynamic_cast<world::Player*>(eye.get()); player && player->quests_)
            for (const rt::Dynamic& q : std::vector<rt::Dynamic>(player->quests_->items)) addQuest(q);
    }
    // Runs last, so the event finds the selection, listeners and quest cards in place. It is given
    // object itself, while the object variable in vars is the eye.
    if (object->info && object->info->xml && world::XmlRead::hasElement(object->info->xml, "initGUI"))
        quonda::adv::AdvApp::runEvent(rt::Dynamic(container), rt::String("initGUI"), object->info->xml,
                                      rt::Dynamic(object), rt::Dynamic(), vars, rt::String("gui"),
                                      rt::Dynamic(rt::Ref<GUI>(this)));
}

// Attaches or detaches through one list of calls, so a listener added here is covered in both
// directions; a null dispatcher is passed over. The selected tool's listeners and the cursor are
// the exceptions: they are only added here, and destroy() takes them away itself.
void GUI::subscribe(bool on) {
    const auto listen = [on](quonda::event::EventDispatcher* d, const char* type, const rt::Dynamic& f,
                             int32_t priority = 0) {
        if (!d) return;
        if (on)
            d->addEventListener(rt::String(type), f, priority);
        else
            d->removeEventListener(rt::String(type), f);
    };
    if (on && eye && eye->inventory.as<world::Inventory>()) listenToTool(getSelectedItem(), true);
    listen(controls.get(), "tap", rt::bindMethod(this, &GUI::onKey));
    listen(controls.get(), "press", rt::bindMethod(this, &GUI::onPress));
    listen(controls.get(), "release", rt::bindMethod(this, &GUI::onRelease));
    listen(controls.get(), "disconnect", rt::bindMethod(this, &GUI::onDisconnect));
    if (on && container) container->addDisplay(cursor, 3);
    listen(selected_tool.get(), "updated", rt::bindMethod(this, &GUI::setSelectedTool));
    rt::Ref<quonda::ui::TouchAdapter> pointer = quonda::ui::TouchAdapter::instance();
    // Detaching starts at true, so the pointer listeners go whatever the controls are by then.
    // Attaching starts at false and turns true just for the keyboard or adaptive controls, so a
    // HUD on other controls does not react to the pointer.
    bool pointerScheme = !on;
    if (on && controls) {
        rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance();
        if (hub) {
            auto* c = static_cast<quonda::event::EventDispatcher*>(controls.get());
            pointerScheme = c == static_cast<quonda::event::EventDispatcher*>(hub->keyboard.get()) ||
                            c == static_cast<quonda::event::EventDispatcher*>(hub->adaptive.get());
        }
    }
    if (pointerScheme) {
        listen(pointer.get(), quonda::ui::TouchAdapter::MOVE, rt::bindMethod(this, &GUI::mouseMove));
        listen(pointer.get(), quonda::ui::TouchAdapter::MOVE, rt::bindMethod(this, &GUI::cursorMove), 999);
        listen(pointer.get(), quonda::ui::TouchAdapter::WHEEL, rt::bindMethod(this, &GUI::wheel));
    }
    rt::Ref<quonda::Application> app = quonda::Application::getInstance();
    listen(app.get(), "change_clickable", rt::bindMethod(this, &GUI::changeClickable));
    listen(eye.get(), "removed", rt::bindMethod(this, &GUI::selection_changed1));
    listen(eye.get(), "added", rt::bindMethod(this, &GUI::area_changed));
    listen(object.get(), "collect_item", rt::bindMethod(this, &GUI::collect_item));
    listen(object.get(), "warning", rt::bindMethod(this, &GUI::onWarning));
    listen(object.get(), "notification", rt::bindMethod(this, &GUI::notification));
    // When eye and object are one, attaching to both would handle each warning and notification
    // twice. Detaching goes through both regardless.
    if (!on || eye != object) {
        listen(eye.get(), "warning", rt::bindMethod(this, &GUI::onWarning));
        listen(eye.get(), "notification", rt::bindMethod(this, &GUI::notification));
    }
    listen(object->health.get(), "updated", rt::bindMethod(this, &GUI::updateHealth));
    listen(object->max_health.get(), "updated", rt::bindMethod(this, &GUI::updateHealth));
    // The listeners above run when a health value changes, so the present health has to be shown
    // once by hand.
    if (on) updateHealth(rt::Dynamic());
    listen(eye.get(), "add_quest", rt::bindMethod(this, &GUI::add_quest));
    listen(eye.get(), "rem_quest", rt::bindMethod(this, &GUI::rem_quest));
    listen(object.get(), "rotate", rt::bindMethod(this, &GUI::changeRotation));
    listen(eye.get(), "eye_rotate", rt::bindMethod(this, &GUI::changeEyeRotation));
}

void GUI::destroy(quonda::event::Event* e) {
    rt::Ref<GUI> keep(this);
    LerpSprite::destroy(e);
    if (controls) controls->removeEventListener(rt::String("tap"), rt::bindMethod(this, &GUI::onKey));
    const rt::Ref<world::Item> held = getSelectedItem();
    if (eye && eye->inventory.as<world::Inventory>()) listenToTool(held, false);
    // Without an event the presses and the active action are left alone and activated stays as it
    // is, so a later init() will not call onActivate a second time.
    if (e) {
        endPress(true, held, false);
        endPress(false, held, false);
        if (activated) {
            activated = false;
            if (rt::Ref<world::Action> action = getSelectedAction())
                action->onDeactivate(rt::Dynamic(held), vars, rt::Dynamic(locals));
        }
    }
    subscribe(false);
    // subscribe() put the cursor in the container and not among this HUD's children, so it has to
    // be taken out separately.
    if (auto* shown = cursor.as<quonda::display::DisplayObject>(); shown && shown->parent)
        shown->parent->removeChild(shown);
    endAlarm();
    motion.stopFlightSound();
}

void GUI::resize() {
    if (!container) return;
    const double w = container->getWidth(), h = container->getHeight();
    if (tool_selection) {
        // Tracks are looked up by class, and a throwaway XKeyframe supplies it. A slide still
        // running would go on moving the highlight toward a place worked out for the old width, so
        // it is dropped before x is set.
        const rt::Dynamic xClass = rt::classOf(rt::Dynamic(rt::make<quonda::lerp::keyframe::XKeyframe>(0.0)));
        if (tool_selection->hasTrack(xClass)) tool_selection->clearTrack(xClass);
        tool_selection->set_x(getToolX(selected_tool ? rt::toInt(selected_tool->get()) : 0));
        // A slot is 64 high with 16 kept free below it, so a view 720 high puts the row at 640.
        tool_selection->set_y(h - 64 - 16);
    }
    if (left) left->set_y(h - 64 - 16);
    if (right) {
        right->set_y(h - 64 - 16);
        right->set_x(w - 2);
    }
    if (notifications) {
        notifications->set_x(w * 0.5);
        notifications->set_y(h);
    }
    // The quest cards reach down to the tool row; those that would go further wait.
    if (quests) quests->setRoom(h - 64 - 16 - QuestList::PAD - quests->get_y());
    placeAimMark();
}

const rt::Dynamic& GUI::canCollectFilter() {
    // Bound on first use and kept, so repeated lookups pass one function value. A call after
    // clearReferences() would bind again and bring the cycle back.
    if (canCollectFilter_.isNull()) canCollectFilter_ = rt::bindMethod(this, &GUI::canCollect);
    return canCollectFilter_;
}

const rt::Dynamic& GUI::notSelfFilter() {
    if (notSelfFilter_.isNull()) notSelfFilter_ = rt::bindMethod(this, &GUI::notSelf);
    return notSelfFilter_;
}

// The bound filters hold this HUD: the collector sees them to break the cycle.
void GUI::traverse(rt::Tracer& t) {
    // The members traced here are missing from the field list in reflect(), so the collector
    // learns of them from this method. A new reference member needs either a field there or a line
    // both here and in clearReferences().
    rt::traceValue(t, canCollectFilter_);
    rt::traceValue(t, notSelfFilter_);
    for (const rt::Ref<ItemPopup>& notice : pickups) t(notice);
    // Not a reflected field: untraced, the mark (a child of this HUD) held the whole HUD.
    t(aimMark);
    LerpSprite::traverse(t);
}

// Drops what traverse() reports for this class, then lets the base release the rest. A member
// traced but not cleared could keep its cycle alive.
void GUI::clearReferences() {
    canCollectFilter_ = rt::Dynamic();
    notSelfFilter_ = rt::Dynamic();
    pickups.clear();
    aimMark = nullptr;
    LerpSprite::clearReferences();
}

// Scripts reach members by the names given here, and some differ from the C++ ones: __setTool is
// setTool, __eval is evaluate and __parseString is parseString_. Fields of the movement state,
// such as z_ground and moveFrames, go through motionState. Braced values stand for trailing
// arguments left out: releasePress gets null and false, and a constructor call without an eye gets
// null, which makes object the eye.
void GUI::reflect(rt::ClassBuilder<GUI>& c) {
    using G = GUI;
    c.name("ui.GUI")
        .parent<LerpSprite>()
        .ctor<rt::Ref<world::Object>, rt::Ref<GameScreen>, rt::Ref<world::Object>>({rt::Dynamic()})
        .field("object", &G::object)
        .field("controls", &G::controls)
        .field("locked", &G::locked)
        .field("params", &G::params)
        .field("container", &G::container)
        .field("cursorItem", &G::cursorItem)
        .field("cursor", &G::cursor)
        .field("selected_tool", &G::selected_tool)
        .field("tools", &G::tools)
        .field("tool_selection", &G::tool_selection)
        .field("vars", &G::vars)
        .field("locals", &G::locals)
        .field("selection", &G::selection)
        .field("help", &G::help)
        .field("pan", &G::pan)
        .field("tilt", &G::tilt)
        .field("target_pan", &G::target_pan)
        .field("target_tilt", &G::target_tilt)
        .field("z_ground", &G::motionState, &world::PlayerController::State::z_ground)
        .field("last_z", &G::motionState, &world::PlayerController::State::last_z)
        .field("quests", &G::quests)
        .field("notifications", &G::notifications)
        .field("left", &G::left)
        .field("right", &G::right)
        .field("bag", &G::bag)
        .field("allowClimb", &G::motionState, &world::PlayerController::State::allowClimb)
        .field("eye", &G::eye)
        .field("rotatePower", &G::rotatePower)
        .field("structure_distance", &G::structure_distance)
        .field("pressObject", &G::pressObject)
        .field("pressAction", &G::pressAction)
        .field("altPressAction", &G::altPressAction)
        .field("altPressObject", &G::altPressObject)
        .field("tooltips", &G::tooltips)
        .field("lastWheel", &G::lastWheel)
        .field("windows", &G::windows)
        .field("pause_window", &G::pause_window)
        .field("low_hp", &G::low_hp)
        .field("warningPopup", &G::warningPopup)
        .field("lastTool", &G::lastTool)
        .field("toolTint", &G::toolTint)
        .field("hidingTool", &G::hidingTool)
        .field("moveFrames", &G::motionState, &world::PlayerController::State::moveFrames)
        .field("lookFrames", &G::lookFrames)
        .field("flight_sfx", &G::motionState, &world::PlayerController::State::flight_sfx)
        .method("updateHelp", &G::updateHelp)
        .method("getTool", &G::getTool)
        .method("getToolX", &G::getToolX)
        .method("init", &G::init)
        .method("destroy", &G::destroy)
        .method("resize", &G::resize)
        .method("openInventory", &G::openInventory)
        .method("releasePress", &G::releasePress, {rt::Dynamic(), rt::Dynamic(false)})
        .method("releaseAltPress", &G::releaseAltPress, {rt::Dynamic(), rt::Dynamic(false)})
        .method("setSelectedTool", &G::setSelectedTool)
        .method("selection_changed1", &G::selection_changed1)
        .method("selection_changed2", &G::selection_changed2)
        .method("area_changed", &G::area_changed)
        .method("previousTool", &G::previousTool, {rt::Dynamic(false)})
        .method("nextTool", &G::nextTool, {rt::Dynamic(false)})
        .method("setTooltip", &G::setTooltip)
        .method("setTooltips", &G::setTooltips)
        .method("updateTooltips", &G::updateTooltips)
        .method("wheel", &G::wheel)
        .method("onKey", &G::onKey)
        .method("addWindow", &G::addWindow)
        .method("removeWindow", &G::removeWindow)
        .method("accessStructure", &G::accessStructure, {rt::Dynamic()})
        .method("onPress", &G::onPress)
        .method("pauseMenu", &G::pauseMenu)
        .method("onRelease", &G::onRelease)
        .method("onDisconnect", &G::onDisconnect)
        .method("collect_item", &G::collect_item)
        .method("add_quest", &G::add_quest)
        .method("addQuest", &G::addQuest)
        .method("rem_quest", &G::rem_quest)
        .method("setLowHP", &G::setLowHP)
        .method("updateHealth", &G::updateHealth)
        .method("onWarning", &G::onWarning)
        .method("showWarning", &G::showWarning)
        .method("notification", &G::notification)
        .method("isStatic", &G::isStatic)
        .method("getSelectedItem", &G::getSelectedItem)
        .method("getSelectedAction", &G::getSelectedAction)
        .method("__setTool", &G::setTool)
        .method("updateTool", &G::updateTool)
        .method("updateSelection", &G::updateSelection)
        .method("__eval", &G::evaluate)
        .method("__parseString", &G::parseString_)
        .method("notSelf", &G::notSelf)
        .method("__updateSelection", &G::updateSelection_)
        .method("changeRotation", &G::changeRotation)
        .method("changeEyeRotation", &G::changeEyeRotation)
        .method("look", &G::look)
        .method("mouseMove", &G::mouseMove)
        .method("cursorMove", &G::cursorMove)
        .method("changeClickable", &G::changeClickable)
        .method("canCollect", &G::canCollect)
        .method("isLadder", &G::isLadder)
        .method("advanceFrame", &G::advanceFrame)
        .staticProperty(
            "point", +[]() { return rt::Dynamic(point()); })
        .staticProperty(
            "__point", +[]() { return rt::Dynamic(point_()); },
            +[](const rt::Dynamic& v) {
                // A value of another class leaves the scratch point as it was.
                if (auto* p = v.as<quonda::renderer::Point>()) point_() = rt::Ref<quonda::renderer::Point>(p);
            })
        .staticMethod("makeAltSelect", &G::makeAltSelect);
}

}  // namespace ui
