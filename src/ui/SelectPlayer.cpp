/*
 * Runs one player's character choice, with the slot in state->localPlayers as the single record of
 * what is chosen. Browsing (onMove) and a finished new character (setNewPlayer) both end in
 * setPlayer, which writes the slot, empties the window, renders the portrait and then rebuilds the
 * campaign's elements. Those elements and the character's definition are evaluated against the
 * window's vars and locals, so a local has to be set before the step that reads it. Confirming
 * goes through onEmptySelect, which looks at the slots of all local players, not just this one.
 * The icon and texture come from ScreenHost and are handed back when the window is destroyed.
 */
#include "ui/SelectPlayer.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/Image.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvXMLWindow.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/common/Lang.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/sound/Sound.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Popup.h"
#include "quonda/ui/Prompt.h"
#include "quonda/ui/XMLWindow.h"
#include "quonda/voxels/world/Model.h"
#include "render/AreaRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"
#include "ui/MyXMLWindow.h"
#include "ui/ScreenHost.h"
#include "ui/SelectControllers.h"
#include "world/info/BaseObjectInfo.h"
#include "world/info/XmlRead.h"
#include "world/objects/Object.h"
#include "world/objects/Player.h"
#include "world/state/Campaign.h"
#include "world/state/GameState.h"

namespace ui {

namespace {

// Compares identity, not content. Two nulls are not the same, so an empty slot never counts as
// holding a character.
bool same(const rt::Dynamic& a, const rt::Dynamic& b) {
    return a.isObject() && b.isObject() && a.asObject() == b.asObject();
}

// The container, once the arguments are known to be sound: nothing is built for a slot no
// local player can have.
rt::Ref<quonda::ui::Container> checked(rt::Ref<quonda::ui::Container> container, world::GameState* state,
                                       int32_t index) {
    // This runs while the base class is being constructed, before any member is set and before
    // state_ is moved from, so the constructor body can use localPlayers and the index unchecked.
    // With MAX_PLAYERS at 4, indices 0 to 3 pass.
    rt::checkNotNull(container.get());
    rt::checkNotNull(rt::checkNotNull(state)->localPlayers.get());
    if (index < 0 || index >= SelectControllers::MAX_PLAYERS)
        rt::throwError("Invalid player slot " + std::to_string(index));
    return container;
}

bool holds(const rt::ArrayObj& list, const rt::Dynamic& value) {
    for (const rt::Dynamic& entry : list.items)
        if (same(entry, value)) return true;
    return false;
}

// The texture of a character's portrait, or null after one console line when its
// definition asks for a size no render target can have.
rt::Ref<platform::Image> characterTexture(const world::BaseObjectInfo* info, int32_t width, int32_t height) {
    // Only script exceptions are turned into a missing texture; any other kind of exception passes
    // through to the caller.
    try {
        return ScreenHost::makeIcon(width, height);
    } catch (const rt::ScriptException& e) {
        const std::string id = info && !info->id.isNull() ? info->id.str() : std::string("?");
        quonda::common::TraceOutput::trace(
            rt::Dynamic(rt::String("No texture for character " + id + ": " + rt::toText(e.value()).str())),
            quonda::common::TraceOutput::position("ui/SelectPlayer.cpp", 0, "SelectPlayer", "setPlayer"));
        return nullptr;
    }
}

}  // namespace

SelectPlayer::SelectPlayer(rt::Ref<quonda::ui::Container> container_, rt::Ref<world::GameState> state_,
                           rt::Dynamic onComplete_, rt::Dynamic onCancelFunc_, int32_t index_)
    : ClickableWindow(checked(std::move(container_), state_.get(), index_),
                      rt::make<quonda::renderer::Point2D>(512, 256), nullptr, true, false, false),
      index(index_),
      state(std::move(state_)),
      onComplete(std::move(onComplete_)),
      onCancelFunc(std::move(onCancelFunc_)) {
    // The locals must exist before the first setLocal below, which throws on a null map.
    locals = rt::make<script::Locals>();
    auto& slots = state->localPlayers->items;
    // The list only grows, so slots of other players are kept. If slot 2 joins while the list has
    // one entry, slot 1 appears as null, and a null slot holds back the start of the game in
    // onEmptySelect.
    if (slots.size() < size_t(index) + 1) slots.resize(size_t(index) + 1);
    slots[size_t(index)] = rt::Dynamic();
    // A pointer press beside the buttons is no confirmation.
    clickables->emptyMouseSelect = false;
    // Worked out once from the default distance: 12 * sqrt(1.3) is about 13.7 for each colour
    // channel. Changing dist later moves the camera but leaves this light as it is.
    const double strength = 12 * std::sqrt(dist);
    light = rt::make<quonda::renderer::Color>(strength, strength, strength, 1);
    ambient = rt::make<quonda::renderer::Color>(0.25, 0.25, 0.25, 1);
    models = rt::makeArray({rt::Dynamic(rt::make<quonda::voxels::world::Model>())});
    vars = quonda::eventscript::EventHandler::createVariables();
    clickables->onMoveSelection = rt::bindMethod(this, &SelectPlayer::onMove);
    // Campaign expressions find these three by name: two helpers that evaluate with the window's
    // own vars and locals, and the window itself.
    setLocal(rt::String("eval"), rt::bindMethod(this, &SelectPlayer::eval));
    setLocal(rt::String("parseString"), rt::bindMethod(this, &SelectPlayer::parseString));
    setLocal(rt::String("this"), rt::Dynamic(rt::Ref<SelectPlayer>(this)));
}

rt::Dynamic SelectPlayer::eval(const rt::String& script) {
    return quonda::eventscript::EventHandler::evalOrThrow(script, vars, locals);
}

rt::Dynamic SelectPlayer::parseString(const rt::String& text) {
    // A null string becomes a plain null value, so callers need to test for one kind of null only.
    const rt::String s = quonda::eventscript::EventHandler::evalStringString(text, vars, locals);
    return s.isNull() ? rt::Dynamic() : rt::Dynamic(s);
}

void SelectPlayer::setLocal(const rt::String& name, const rt::Dynamic& value) {
    // The map holds cells rather than bare values, and names go in interned; every local of this
    // window should be set through here to keep that form.
    rt::checkNotNull(locals.get())->put(script::Names::intern(name.view()), rt::Dynamic(rt::make<script::Cell>(value)));
}

rt::Dynamic SelectPlayer::current() const {
    if (!state || !state->localPlayers) return {};
    const auto& slots = state->localPlayers->items;
    // The list may be shorter than this slot, which reads the same as an empty slot.
    return size_t(index) < slots.size() ? slots[size_t(index)] : rt::Dynamic();
}

void SelectPlayer::makePlayer() {
    // The new character comes back through setNewPlayer, not as a result, so callers must not
    // count on the slot being filled when this returns.
    ScreenHost::createPlayer(rt::Dynamic(container), state, index, rt::bindMethod(this, &SelectPlayer::setNewPlayer),
                             rt::Dynamic());
}

void SelectPlayer::init(quonda::event::Event* e) {
    // Holds the window for the length of the call, since code run from here could drop the last
    // other reference to it. The other methods that take such a reference do so for the same
    // reason.
    rt::Ref<SelectPlayer> keep(this);
    ClickableWindow::init(e);
    // A player who has just joined starts by making a new character.
    if (current().isNull()) makePlayer();
}

void SelectPlayer::destroy(quonda::event::Event* e) {
    rt::Ref<SelectPlayer> keep(this);
    ClickableWindow::destroy(e);
    releaseImages();
}

void SelectPlayer::releaseImages() {
    // Both references are cleared after being handed back, so a second call does nothing and
    // renderPortrait knows to make new images.
    if (texture) ScreenHost::removeIcon(texture);
    if (icon) ScreenHost::removeIcon(icon);
    texture = nullptr;
    icon = nullptr;
}

void SelectPlayer::setNewPlayer(const rt::Dynamic& player) {
    // Remembered apart from the slot, so the character stays among the candidates after the player
    // browses away from it. Making another one replaces it here.
    newPlayer = player;
    setPlayer(player);
}

bool SelectPlayer::onMove(int32_t dx, int32_t) {
    if (dx == 0 || !state) return false;
    rt::Ref<SelectPlayer> keep(this);
    // A copy, because the new character is added to the candidates without joining the game's own
    // list.
    std::vector<rt::Dynamic> candidates = state->players ? state->players->items : std::vector<rt::Dynamic>();
    if (!newPlayer.isNull()) candidates.push_back(newPlayer);
    const rt::Dynamic shown = current();
    const int64_t n = int64_t(candidates.size());
    // Stays -1 when no character is shown or the shown one is not among the candidates.
    int64_t at = -1;
    for (int64_t i = 0; i < n && !shown.isNull(); ++i)
        if (same(candidates[size_t(i)], shown)) {
            at = i;
            break;
        }
    // A character held by any local slot (this one included) is passed over; past either
    // end there is no character, and the next step starts from the other end.
    const rt::ArrayObj& held = *rt::checkNotNull(state->localPlayers.get());
    // Entries that are not a Player are skipped as well, so setPlayer can't fail its cast on a
    // browsed choice.
    auto free = [&](int64_t i) {
        const rt::Dynamic& c = candidates[size_t(i)];
        return c.as<world::Player>() != nullptr && !holds(held, c);
    };
    rt::Dynamic choice;
    if (dx < 0) {
        // With candidates A, B, C and the new character N, n is 4. From B (at 1) this tries A
        // only; from no character it starts at index 3, which is N.
        for (int64_t i = (at < 0 ? n : at) - 1; i >= 0; --i)
            if (free(i)) {
                choice = candidates[size_t(i)];
                break;
            }
    } else {
        // No special case is needed for no character: at is -1, so the search starts at 0. From B
        // it tries C, and if another slot holds C, it goes on to N. From N the loop doesn't run
        // and the choice stays null.
        for (int64_t i = at + 1; i < n; ++i)
            if (free(i)) {
                choice = candidates[size_t(i)];
                break;
            }
    }
    // A null choice is passed on too: it empties the slot and rebuilds the window without a
    // character.
    setPlayer(choice);
    // Buttons of the window are reached with the pointer, never by direction.
    return false;
}

void SelectPlayer::setPlayer(const rt::Dynamic& value) {
    rt::Ref<SelectPlayer> keep(this);
    rt::Ref<world::Player> player(value.as<world::Player>());
    // Checked before the slot is touched, so a value of the wrong class leaves the earlier choice
    // in place.
    if (!value.isNull() && !player) rt::throwError("Invalid Cast");
    auto& slots = rt::checkNotNull(rt::checkNotNull(state.get())->localPlayers.get())->items;
    if (slots.size() < size_t(index) + 1) slots.resize(size_t(index) + 1);
    slots[size_t(index)] = rt::Dynamic(player);
    // Set before the portrait and the elements, whose expressions may read "player"; it is null
    // when no character is chosen.
    setLocal(rt::String("player"), rt::Dynamic(player));
    while (numChildren() > 0) removeChildAt(numChildren() - 1);
    // The selection goes first, so that it never points at a button no longer in the list.
    clickables->setSelected(nullptr);
    if (clickables->clickables) clickables->clickables->clear();
    // The portrait is drawn before the elements are built, so an element that shows the icon finds
    // it up to date. Without a character this step is skipped, and the elements are still built.
    if (player) renderPortrait(*player);
    buildElements();
}

// Works in a fixed order: size and fill the texture, let the definition's "updateModel" shape the
// preview model, place the camera, then draw into the icon. Each step uses what the one before it
// left, and a definition without these members just skips the steps that need them.
void SelectPlayer::renderPortrait(world::Player& player) {
    // Made on first use and then redrawn for each character, as its size never changes.
    if (!icon) icon = ScreenHost::makeIcon(ICON_WIDTH, ICON_HEIGHT);
    world::BaseObjectInfo* info = player.info.get();
    const rt::Dynamic params = info ? info->params : rt::Dynamic();
    auto member = [&](const char* name) {
        // By name: params is the definition's anonymous object, which data and scripts fill.
        return params.isObject() && rt::hasReadableMember(params, name) ? rt::readMember(params, name, true)
                                                                        : rt::Dynamic();
    };
    // The size of the character's texture comes from its definition's "genTexture".
    const rt::Dynamic gen = member("genTexture");
    // The definition may hold "genTexture" as a path view or as a bare element. Anything else
    // leaves this null, which means no texture at all.
    rt::Ref<platform::Xml> genXml;
    if (auto* view = gen.as<quonda::eventscript::XmlPath>())
        genXml = view->xml;
    else if (auto* element = gen.as<platform::Xml>())
        genXml = rt::Ref<platform::Xml>(element);
    const int32_t w =
        genXml ? quonda::eventscript::EventHandler::evalInt(genXml, rt::String("width"), vars, locals) : 0;
    const int32_t h =
        genXml ? quonda::eventscript::EventHandler::evalInt(genXml, rt::String("height"), vars, locals) : 0;
    // The texture is kept from one character to the next when the size matches: 64 by 64 followed
    // by 64 by 64 reuses it, while 128 by 64 hands it back and makes another. Without "genTexture"
    // the size is 0 by 0, so the old texture is handed back and none is made.
    if (!texture || texture->get_width() != w || texture->get_height() != h) {
        if (texture) ScreenHost::removeIcon(texture);
        texture = nullptr;
        if (genXml) texture = characterTexture(info, w, h);
    }
    // A character whose texture could not be made has no portrait: the window still builds
    // its elements, so the player can browse on or confirm.
    const bool unshaped = genXml && !texture;
    // Must come before the texture is filled, because the expressions in its definition are
    // evaluated with these locals.
    setLocal(rt::String("storage"), rt::Dynamic(player.storage));
    if (texture && genXml) world::Object::_setTexture(texture, genXml, vars, locals);
    // Held: the model script may take the model out of the window's list.
    const rt::Ref<quonda::voxels::world::Model> model(
        models && models->length() > 0 ? models->items[0].as<quonda::voxels::world::Model>() : nullptr);
    // The hook receives a null texture when the definition has no "genTexture". It is not called
    // when a texture was asked for but couldn't be made.
    const rt::Dynamic update = member("updateModel");
    if (!update.isNull() && !unshaped)
        rt::call(update, {rt::Dynamic(player.storage), rt::Dynamic(model), rt::Dynamic(texture)});
    auto camera = rt::make<quonda::renderer::Camera>();
    camera->set_fov(60);
    quonda::renderer::Basis& turn = *rt::checkNotNull(camera->rotation.get());
    // The order of the turns matters, since rotations don't commute: half a turn, a slight tilt of
    // 0.1 radians, then the view angle. The default angle of -0.4 gives a last pan of 0.4 radians,
    // about 23 degrees.
    turn.pan(-std::numbers::pi);
    turn.tilt(-0.1);
    turn.pan(-angle);
    // The basis was turned directly and not through the camera, so the camera's derived matrices
    // are marked stale by hand.
    camera->dirty |= quonda::renderer::Camera::VIEW | quonda::renderer::Camera::INVERSE;
    camera->moveRelative(0, dist, -offZ);
    // Comes after the hook, so a transform given by the definition overrides whatever the hook put
    // on the model.
    if (model && model->transform && info && info->modelTransform) model->transform->copy(info->modelTransform.get());
    // The scripts above may have led to the window being destroyed, and releaseImages clears the
    // icon.
    if (!icon) return;
    // Only what has been given a shape is drawn: without one (no model hook, or a hook that
    // left the model empty) the portrait is empty rather than a failure.
    auto drawn = rt::make<rt::ArrayObj>();
    if (models && !unshaped)
        for (const rt::Dynamic& m : models->items)
            if (auto* shaped = m.as<quonda::voxels::world::Model>(); shaped && shaped->renderable && shaped->transform)
                drawn->items.push_back(m);
    // Called even with an empty list, so that the icon shows an empty portrait and not the
    // previous character.
    render::AreaRenderer::renderIcon(icon.get(), camera.get(), drawn.get(), nullptr, light.get(), ambient.get(),
                                     nullptr, nullptr);
}

void SelectPlayer::buildElements() {
    // Without a campaign or its definition the window simply stays without elements.
    quonda::eventscript::IXml* campaign = state && state->campaign ? state->campaign->xml.get() : nullptr;
    if (!campaign) return;
    const rt::Dynamic hook = rt::bindMethod(this, &SelectPlayer::addElement);
    for (const rt::Ref<quonda::eventscript::IXml>& view : world::XmlRead::childViews(*campaign, "selectPlayer"))
        // The runner works on a copy of the locals: its own helpers, which hold it, must not
        // stay in the window's map.
        quonda::eventscript::EventHandler::handleElements(view->elements(), hook, rt::Dynamic(), vars,
                                                          locals->duplicate());
}

// Called for each element of the scripts. A "button" is shown and also registered as clickable;
// anything else is only shown. The false result tells the runner not to wait.
bool SelectPlayer::addElement(const rt::Dynamic& node, const rt::Dynamic& path) {
    auto* element = node.as<platform::Xml>();
    if (!element) rt::throwError("Bad node type, expected Element but found " + rt::toText(node).str());
    if (element->get_nodeType() != platform::Xml::Element)
        rt::throwError("Bad node type, expected Element but found " + std::to_string(element->get_nodeType()));
    // A path that is not a string becomes a null string.
    auto view = rt::make<quonda::eventscript::XmlPath>(rt::Ref<platform::Xml>(element),
                                                       path.isString() ? path.asString() : rt::String());
    if (element->get_nodeName().view() == "button") {
        const rt::Dynamic factory = quonda::ui::XMLWindow::elementFactory();
        const rt::Dynamic button =
            quonda::adv::AdvXMLWindow::buttonFromXml(rt::Dynamic(container), rt::Ref<quonda::eventscript::IXml>(view),
                                                     vars, locals, factory, rt::Dynamic(), nullptr);
        // Display and click handling are tested separately, as the factory's result is only known
        // as a dynamic value.
        if (auto* shown = button.as<quonda::display::DisplayObject>()) addChild(shown);
        if (rt::Ref<quonda::ui::Clickable> clickable = button.asRef<quonda::ui::Clickable>()) addClickable(clickable);
        return false;
    }
    const rt::Dynamic made = MyXMLWindow::getElement(rt::Dynamic(view), rt::Dynamic(vars), rt::Dynamic(locals));
    if (auto* shown = made.as<quonda::display::DisplayObject>()) addChild(shown);
    // The script goes on at once.
    return false;
}

void SelectPlayer::onEmptySelect() {
    rt::Ref<SelectPlayer> keep(this);
    // With no character shown, confirming makes a new one instead.
    if (current().isNull()) {
        makePlayer();
        return;
    }
    // Every slot in the list counts, not only this one. With slots A, null, C, a confirm from the
    // first or third player brings up the warning, while one from the second makes a character and
    // never gets here.
    bool ready = true;
    for (const rt::Dynamic& slot : rt::checkNotNull(state->localPlayers.get())->items)
        if (slot.isNull()) ready = false;
    if (ready) {
        if (completed_) return;
        // Set before the callback, so a confirm that arrives while it runs is already turned away.
        // Nothing in this class clears it again.
        completed_ = true;
        if (!onComplete.isNull()) rt::call(onComplete, {});
        return;
    }
    // One warning at a time: while the popup is still on the stage, another confirm neither plays
    // the sound nor adds a second one.
    if (auto* shown = warningPopup.as<quonda::display::DisplayObject>(); shown && shown->stage) return;
    quonda::sound::Sound::play(rt::Dynamic(rt::String("warning")));
    const rt::Ref<quonda::common::mutable_::Mutable> text =
        quonda::common::Lang::getText(rt::String("multiplayer"), rt::String("not_ready"))
            .asRef<quonda::common::mutable_::Mutable>();
    const double w = container ? container->getWidth() : 0, h = container ? container->getHeight() : 0;
    warningPopup = rt::Dynamic(rt::make<quonda::ui::Popup>(container, w * 0.5, h * 0.5, 0, text, 0xFF2222, 20, 20, 20));
}

// The question is about the whole set-up, so it dims the whole window and has the size of
// every other question; it is still the asking player's to answer, and holds that player's
// input (in the player's quarter, at its scale, it was small and dimmed the quarter alone).
void SelectPlayer::onCancel() {
    if (!container) return;
    // The covering container takes this player's controls, which is what leaves the answer to the
    // player who asked.
    const auto whole = rt::make<quonda::adv::FullContainer>(
        container->getControls().asRef<quonda::controls::IControls>());
    // Confirming goes straight to onCancelFunc. The window itself changes neither its slot nor its
    // elements here.
    const auto prompt = rt::make<quonda::ui::Prompt>(
        rt::Ref<quonda::ui::Container>(whole.get()),
        quonda::common::Lang::getText(rt::String("multiplayer"), rt::String("cancel_game")), onCancelFunc,
        rt::Dynamic());
    whole->addDisplay(rt::Dynamic(prompt), 2);
}

void SelectPlayer::reflect(rt::ClassBuilder<SelectPlayer>& c) {
    using S = SelectPlayer;
    // These names are what scripts see, so renaming a member must not change its string. The
    // constructor's type list has to match the C++ constructor. Writing dist, offZ or angle shows
    // only when the portrait is next rendered.
    c.name("ui.SelectPlayer")
        .parent<quonda::ui::ClickableWindow>()
        .ctor<rt::Ref<quonda::ui::Container>, rt::Ref<world::GameState>, rt::Dynamic, rt::Dynamic, int32_t>()
        .fieldReadOnly("index", &S::index)
        .fieldReadOnly("state", &S::state)
        .field("onComplete", &S::onComplete)
        .field("onCancelFunc", &S::onCancelFunc)
        .fieldReadOnly("models", &S::models)
        .fieldReadOnly("icon", &S::icon)
        .fieldReadOnly("texture", &S::texture)
        .fieldReadOnly("vars", &S::vars)
        .field("dist", &S::dist)
        .field("offZ", &S::offZ)
        .field("angle", &S::angle)
        .fieldReadOnly("light", &S::light)
        .fieldReadOnly("ambient", &S::ambient)
        .fieldReadOnly("newPlayer", &S::newPlayer)
        .fieldReadOnly("locals", &S::locals)
        .fieldReadOnly("warningPopup", &S::warningPopup)
        .method("eval", &S::eval)
        .method("parseString", &S::parseString)
        .method("setLocal", &S::setLocal)
        .method("setPlayer", &S::setPlayer)
        .method("setNewPlayer", &S::setNewPlayer)
        .method("onMove", &S::onMove);
}

}  // namespace ui
