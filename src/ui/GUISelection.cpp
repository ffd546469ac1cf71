// What the player points at and which tool the character shows in its hand.

#include <limits>

#include "quonda/display/DisplayObject.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/Model.h"
#include "render/RenderHost.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"
#include "ui/Selection.h"
#include "world/area/Area.h"
#include "world/area/RaytraceCallback.h"
#include "world/info/BaseInfo.h"
#include "world/info/BaseObjectInfo.h"
#include "world/items/Action.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/objects/Mat4LookTo.h"
#include "world/objects/Object.h"

namespace ui {

namespace {

// An x of infinity in the selection's position means that there is no place to act on.
// updateSelection_ both writes this mark and tests for it.
constexpr double kInfinitySel = std::numeric_limits<double>::infinity();

// Extra reach for the structure ray, added to structure_distance. A flag of true counts as 1 and a
// number is taken as it is, so 2.5 adds 2.5; a missing value or one of another kind adds nothing.
double extraReachSel(const world::Object* o) {
    if (!o || !o->info) return 0;
    const rt::Dynamic params = o->info->params;
    // By name: params is the definition's anonymous object, which data and scripts fill.
    const rt::Dynamic extra = params.isNull() ? rt::Dynamic() : rt::readMember(params, "extend_raytrace", true);
    if (extra.isBool()) return extra.asBool() ? 1 : 0;
    return extra.isNumber() ? rt::toNumber(extra) : 0;
}

// Exact comparison is enough here: toolTint is filled by copying a tint's components, so an
// unchanged tint compares equal.
bool sameColorSel(const quonda::renderer::Color& a, const quonda::renderer::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// The slot number is read anew on each call, so two calls with a script run between them may give
// different items. The result is null without a selected_tool.
rt::Ref<world::Item> GUI::getSelectedItem() {
    if (!selected_tool) return nullptr;
    return slotItem(rt::toInt(selected_tool->get()));
}

rt::Ref<world::Action> GUI::getSelectedAction() {
    rt::Ref<world::Item> item = getSelectedItem();
    if (!item || !item->info_) return nullptr;
    return item->info_->action;
}

// Compared by identity. The body and the eye can be two different objects, so both are left out;
// otherwise a ray from the camera could stop at the player's own character.
bool GUI::notSelf(const rt::Dynamic& o) {
    const rt::RefObj* p = o.isObject() ? o.asObject() : nullptr;
    return p != object.get() && p != eye.get();
}

rt::Dynamic GUI::evaluate(const rt::String& expression) {
    return quonda::eventscript::EventHandler::evalOrThrow(expression, vars, locals);
}

// The value is turned into text first, so a number or another value that is not a string can be
// given too.
rt::String GUI::parseString_(const rt::Dynamic& value) {
    return quonda::eventscript::EventHandler::evalStringString(rt::toText(value), vars, locals);
}

// Fills the selection in two stages. A structure under the camera ray is asked first; if none
// accepts, the selected item's action is asked. An action with accessStructures 0 skips the ray, 3
// leaves an accepted structure to itself, and any other value lets the action add to the
// structure's selection. With no action at all the ray is still cast, so an empty hand can use
// structures.
void GUI::updateSelection_() {
    rt::Ref<GUI> keep(this);
    Selection* sel = rt::checkNotNull(selection.get());
    // Actions and hooks below may run scripts; this reference keeps sel valid even if the member
    // is given another selection meanwhile.
    rt::Ref<Selection> hold(sel);
    sel->reset();
    rt::Ref<world::Action> action = getSelectedAction();
    rt::Ref<world::Item> item = getSelectedItem();
    const rt::Dynamic selValue(hold);
    const rt::Dynamic localsValue(locals);
    if (action) action->clearSelection(rt::Dynamic(item), selValue, vars, localsValue);
    // A hook replaces the default tooltips entirely. The default reads from sel, the selection
    // being filled here, and the rotate text serves both rotate keys.
    const auto refreshTooltips = [&] {
        const rt::Dynamic f = hook("updateTooltips");
        if (!f.isNull())
            rt::call(f, {rt::Dynamic(rt::Ref<GUI>(this))});
        else
            setTooltips(sel->actionTooltip, sel->altTooltip, sel->rotateTooltip, sel->rotateTooltip,
                        sel->centerTooltip);
    };
    const bool hasCharacter = container && !container->object.isNull();
    if (hasCharacter && (!action || action->accessStructures != 0)) {
        const double distance = structure_distance + extraReachSel(object.get());
        auto* area = screenArea().as<world::Area>();
        quonda::renderer::Camera* camera = container->camera.get();
        if (area && camera) {
            area->raytraceCamera(true, notSelfFilter(), camera, distance, 512);
            rt::Ref<world::BaseObject> hit = area->raytraceCallback ? area->raytraceCallback->object : nullptr;
            if (hit && hit->info && hit->info->access != 0) {
                // The object, colour and transform are set before getSelection, since the
                // structure receives this same selection and may change them. If it declines, the
                // reset below takes them all back.
                sel->object = rt::Dynamic(hit);
                if (sel->color) sel->color->set(0, 1, 0, 0.3);
                if (sel->boundsTransform)
                    sel->boundsTransform->load(rt::Ref<quonda::renderer::ElementArray>(hit->getTransform()));
                if (hit->getSelection(selValue, vars, localsValue)) {
                    if (action && action->accessStructures != 3)
                        action->getSelection(rt::Dynamic(item), selValue, vars, localsValue);
                    refreshTooltips();
                    return;
                }
                // The structure declined: its green mark must not remain when the item's own
                // action fills the selection next.
                sel->reset();
            }
        }
    }
    if (!action) {
        refreshTooltips();
        return;
    }
    const bool ok = action->getSelection(rt::Dynamic(item), selValue, vars, localsValue);
    // Keeps the position in step with the answer. An accepted selection whose x is still infinite
    // gets 0, so that it is not read as no place; a refused one gets infinity, whatever the action
    // wrote there.
    if (sel->pos) {
        if (ok && sel->pos->x == kInfinitySel) sel->pos->x = 0;
        if (!ok) sel->pos->x = kInfinitySel;
    }
    if (!ok && sel->color) sel->color->set(1, 0, 0, 0.3);
    refreshTooltips();
    // Without a character nothing may stay selected, although the action has been asked and the
    // tooltips are already set from its answer.
    if (!hasCharacter) {
        if (sel->pos) sel->pos->x = kInfinitySel;
        if (sel->bounds) {
            // The minimum lies above the maximum, so the box is empty and contains no point.
            sel->bounds->min_x = sel->bounds->min_y = sel->bounds->min_z = 100000;
            sel->bounds->max_x = sel->bounds->max_y = sel->bounds->max_z = -100000;
        }
        sel->object = rt::Dynamic();
        if (sel->grid) sel->grid->set(0, 0, 0, 0);
        action->clearSelection(rt::Dynamic(item), selValue, vars, localsValue);
    }
}

// Runs the selection and reports a change of target. The old target is kept before
// updateSelection_ resets it; after that, presses end first, then the old object gets onOut and
// the new one onOver. With the same object before and after, none of these is called.
void GUI::updateSelection() {
    rt::Ref<GUI> keep(this);
    rt::checkNotNull(selection.get());
    const rt::Dynamic old = selection->object;
    updateSelection_();
    // Done before the comparison of targets, because the tool also depends on the selected item,
    // which can change while the target stays the same.
    if (eye && eye->tool) updateTool();
    const rt::Dynamic now = selection ? selection->object : rt::Dynamic();
    if (now.asObject() == old.asObject()) return;
    rt::Ref<world::BaseObject> oldObject(old.as<world::BaseObject>());
    // A press held on one structure must not carry on into the next. The two kinds of press are
    // tested apart, and each ends at most once even if both of its tests hold.
    if (accessStructure(2, nullptr) || accessStructure(2, oldObject)) endPress(true, nullptr, false);
    if (accessStructure(1, nullptr) || accessStructure(1, oldObject)) endPress(false, nullptr, false);
    if (oldObject) oldObject->onOut(rt::Dynamic(container), eye);
    if (auto* fresh = now.as<world::BaseObject>())
        rt::Ref<world::BaseObject>(fresh)->onOver(rt::Dynamic(container), eye);
}

// Decides which model and tint the hand shows, and keeps them in lastTool and toolTint. The change
// is shown by setTool, either at once or when the hideTool script calls back.
void GUI::updateTool() {
    rt::Ref<GUI> keep(this);
    rt::Ref<world::ItemInfo> def;
    if (selection) {
        if (auto* target = selection->object.as<world::BaseObject>(); target && target->info) {
            const rt::String id = target->info->tool;
            if (!id.isNull() && !id.empty()) {
                rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String("item"), id);
                auto* inventory = eye ? eye->inventory.as<world::Inventory>() : nullptr;
                // The target's own tool is shown only while the eye's inventory holds at least one
                // of it; otherwise the selected item stays in the hand.
                if (auto* info = dynamic_cast<world::ItemInfo*>(found.get());
                    info && inventory && inventory->getCountById(id) != 0)
                    def = rt::Ref<world::ItemInfo>(info);
            }
        }
    }
    if (!def) {
        if (rt::Ref<world::Item> item = getSelectedItem()) def = item->info_;
    }
    rt::Dynamic model;
    // With no definition the tint stays the present one, so an empty hand counts as a change of
    // model only.
    rt::Ref<quonda::renderer::Color> tint = toolTint;
    if (def) {
        if (rt::StringMap* table = render::RenderHost::models(); table && !def->model.isNull()) {
            const rt::Dynamic entry = table->get(def->model);
            if (entry.as<quonda::voxels::world::TexturedObject>()) model = entry;
        }
        tint = def->modelTint;
    }
    if (!toolTint) toolTint = rt::make<quonda::renderer::Color>(1, 1, 1, 1);
    const bool sameTint = !tint || sameColorSel(*tint, *toolTint);
    // toolChosen lets the first call through even when there is no model: null would otherwise
    // equal the initial lastTool and setTool would not run.
    if (toolChosen && model.asObject() == lastTool.asObject() && sameTint) return;
    toolChosen = true;
    const rt::Dynamic previous = lastTool;
    lastTool = model;
    if (tint) toolTint->set(tint->r, tint->g, tint->b, tint->a);
    // A hide is still under way. The new choice is already stored, so its callback shows the
    // latest: if A changes to B and then to C while A is being hidden, setTool shows C and B is
    // skipped.
    if (hidingTool) return;
    const rt::Dynamic hideTool = eye && eye->vars ? eye->vars->get(rt::String("hideTool")) : rt::Dynamic();
    if (rt::isFunctionValue(hideTool) && !previous.isNull()) {
        // Set before the call, since the script may call setTool straight away. Set afterwards,
        // the flag would stay on and block later changes.
        hidingTool = true;
        rt::call(hideTool, {rt::Dynamic(rt::Ref<world::Mat4LookTo>(eye->getToolTransform())),
                            rt::bindMethod(this, &GUI::setTool)});
        return;
    }
    setTool();
}

void GUI::setTool() {
    rt::Ref<GUI> keep(this);
    // Cleared before the check for the eye, so that a missing eye does not leave later tool
    // changes blocked.
    hidingTool = false;
    if (!eye) return;
    rt::Ref<quonda::voxels::world::Model> tool = eye->tool;
    if (tool && eye->models) {
        auto& list = eye->models->items;
        // setRenderable takes an index, so the tool's place in the eye's models is looked up by
        // identity.
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].asObject() != tool.get()) continue;
            eye->setRenderable(int32_t(i), rt::Ref<quonda::voxels::world::TexturedObject>(
                                               lastTool.as<quonda::voxels::world::TexturedObject>()));
            break;
        }
        if (toolTint) {
            // By name: the tool's info is data's object; its tint may be a script's colour.
            const rt::Dynamic infoTint = rt::readMember(tool->info, "tint", true);
            if (!infoTint.isNull()) {
                const rt::Dynamic arg(toolTint);
                rt::callMethod(infoTint, "copy", rt::Args(&arg, 1));
            }
            if (tool->tint) tool->tint->set(toolTint->r, toolTint->g, toolTint->b, toolTint->a);
        }
        if (tool->animation) {
            // A model with a single animation loops it; with several, their loop settings are left
            // alone.
            if (rt::ArrayObj* list2 = tool->animation->animations.get(); list2 && list2->length() == 1)
                rt::writeMember(list2->items[0], "loop", rt::Dynamic(true), true);
        }
    }
    const rt::Dynamic showTool = eye->vars ? eye->vars->get(rt::String("showTool")) : rt::Dynamic();
    if (rt::isFunctionValue(showTool) && !lastTool.isNull())
        rt::call(showTool, {rt::Dynamic(rt::Ref<world::Mat4LookTo>(eye->getToolTransform())), rt::Dynamic()});
}

void GUI::changeClickable(const rt::Dynamic& e) {
    auto* event = e.as<quonda::event::ObjectEvent>();
    auto* target = event ? event->object.as<quonda::display::DisplayObject>() : nullptr;
    auto* shown = cursor.as<quonda::display::DisplayObject>();
    if (!target || !shown) return;
    quonda::renderer::Point2D* p = point().get();
    p->x = 0;
    p->y = 0;
    // A pending transform is worked out first, or the cursor would go to where the target stood
    // before.
    if (target->invalid & quonda::display::DisplayObject::TRANSFORM) target->genTransform();
    if (target->transformMatrix) target->transformMatrix->transform(p, false);
    globalToLocal(p, false);
    // The target's origin, in the HUD's own coordinates, plus 16 each way: an origin at (100, 50)
    // puts the cursor at (116, 66).
    shown->set_x(p->x + 16);
    shown->set_y(p->y + 16);
}

// Builds a new event and leaves the given one unchanged: type and source carry over, and the
// object becomes ALT_SELECT.
rt::Dynamic GUI::makeAltSelect(const rt::Dynamic& e) {
    auto* event = e.as<quonda::event::Event>();
    auto made = rt::make<quonda::event::ObjectEvent>(event ? event->type : rt::String(),
                                                     quonda::ui::ClickableHandler::ALT_SELECT);
    if (event) made->source = event->source;
    return rt::Dynamic(made);
}

}  // namespace ui
