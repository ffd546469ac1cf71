#pragma once

#include <cstdint>
#include <string_view>

#include "quonda/eventscript/EventHandler.h"

namespace rt {
class ArrayObj;
}

namespace quonda::eventscript {
class IXml;
class XmlPath;
}  // namespace quonda::eventscript

namespace quonda::display {
class DisplayObject;
}

namespace quonda::lerp {
class LerpSpriteBase;
}

namespace quonda::tile {
class Tile;
}

namespace quonda::adv {

class ChainResume;

// The game-level runner of event scripts. Beside the engine's node kinds it runs the
// presentation nodes: dialogue lines, menus, windows, shown and hidden sprites, tweens,
// waits, sounds, music, achievements, delayed calls and forked chains. Its dialogues,
// menus, sprites and transitions go into its container. A node that suspends the chain
// hands its one-shot resume to exactly one party (window, tween, wait, sound, forked chain
// or delayed call); a resume that comes while the node still runs lets the runner go on
// instead of nesting it. Forked and delayed chains get the handler class
// the application's createHandler chooses. Main thread only.
class AdvEventHandler : public eventscript::EventHandler {
    RT_CLASS(AdvEventHandler)
public:
    rt::Dynamic container;  // a ui::Container, or null
    // Chains started inside chains (forks, delayed chains) nest the runner on the C++ stack.
    static constexpr int kMaxNestedStarts = 200;

    AdvEventHandler(rt::Dynamic container, rt::Dynamic cur, rt::Dynamic thisValue = rt::Dynamic(),
                    rt::Dynamic onComplete = rt::Dynamic(), rt::Ref<rt::StringMap> vars = nullptr);
    ~AdvEventHandler() override;

    // ---- dispatch and hooks -----------------------------------------------------------------
    // Every error raised while a node runs is printed on the developer console and the chain
    // goes on.
    bool handleNode(const rt::Ref<platform::Xml>& element) override;
    rt::Dynamic getContainer() override { return container; }
    // Plays the "fade" transition entry named id, running onDone while the screen is covered.
    bool handleTransition(const rt::Ref<platform::Xml>& element, const rt::String& id,
                          const rt::Dynamic& onDone) override;
    // The choice window of a menu (the dialogue box and layer are for subclasses).
    // What a menu node says of its choice window: the button skin ("ui", else "default"),
    // the language section of the option texts ("section") and the columns ("cols", else 1).
    struct ChoiceLayout {
        rt::Dynamic skin;
        rt::Dynamic section;
        int32_t cols = 1;
    };
    ChoiceLayout choiceLayout(const rt::Ref<platform::Xml>& node);
    virtual rt::Dynamic makeChoice(const rt::Dynamic& container, const rt::Dynamic& dialogue,
                                   const rt::Ref<platform::Xml>& node, const rt::Ref<rt::ArrayObj>& labels,
                                   const rt::Ref<rt::ArrayObj>& tooltips, const rt::Ref<rt::ArrayObj>& actions,
                                   int32_t width, int32_t count, bool closeable, double halign, double valign,
                                   int32_t layer);
    // The window of a layout; not yet on the stage.
    virtual rt::Dynamic createXmlWindow(const rt::Dynamic& container, const rt::Dynamic& ui,
                                        const rt::Ref<eventscript::IXml>& xml, const rt::Dynamic& params, bool animate,
                                        const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                        bool modal);
    // A window of a built-in type ("count", "prompt"), or null for a type not known here.
    virtual rt::Dynamic createTypedWindow(const rt::String& type, const rt::Ref<platform::Xml>& xml, bool modal);

    // The window skin named by the attribute (a string script or its text; "default" when
    // absent); unknown names give the built-in skin.
    rt::Dynamic getWindowUI(const rt::Ref<platform::Xml>& element, const rt::String& attribute);

    // ---- dialogue lines and menus -----------------------------------------------------
    // Shows the line of a dialogue element, one box per speaker; the box of the first
    // speaker is returned. layer >= 0 adds the boxes to that layer of the container, below 0
    // places them by the element's placement attributes.
    virtual rt::Dynamic showDialogue(const rt::Ref<platform::Xml>& node, bool modal, int32_t layer);
    virtual rt::Dynamic makeDialogueBox(const rt::Dynamic& container, const rt::Dynamic& ui, const rt::Dynamic& xml,
                                        const rt::Dynamic& text, const rt::Dynamic& speaker,
                                        const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                        const rt::Dynamic& onClose, bool animate, bool modal,
                                        const rt::Dynamic& params);
    void handleChoice(const rt::Ref<platform::Xml>& node, int32_t layer);
    // The choice window of a menu, or null when none is needed (one option or none; the
    // chain has then been resumed).
    rt::Dynamic buildChoice(const rt::Ref<platform::Xml>& node, int32_t layer, const rt::Dynamic& dialogue);
    void showChoice(const rt::Dynamic& choice, const rt::Ref<platform::Xml>& node, int32_t layer);
    // Makes the element's children the next elements of the chain, with the local `value`
    // set when the first of them is taken.
    void selectChoice(const rt::Ref<platform::Xml>& element, const rt::Dynamic& value);

    // ---- tweens -------------------------------------------------------------------------
    // The tweenable display object the script attribute gives, or null.
    rt::Dynamic getObject(const rt::Ref<platform::Xml>& node, const rt::String& attribute);
    // Starts the tweens the property attributes describe; true when none was started (then
    // onComplete never runs).
    bool handleLerp(const rt::Dynamic& object, double frames, const rt::Ref<platform::Xml>& node,
                    const rt::Dynamic& onComplete);
    void advanceLerp(const rt::Dynamic& object, double frames, const rt::Ref<platform::Xml>& node);
    void applyLerp(const rt::Ref<platform::Xml>& node, const rt::Dynamic& object);
    // Tweens to b, back to a, and so on until a completion finds nothing to tween.
    void lerpFromTo(const rt::Dynamic& object, double frames, const rt::Ref<platform::Xml>& a,
                    const rt::Ref<platform::Xml>& b);

    // ---- waits and delayed work ---------------------------------------------------------
    rt::Dynamic getWaitOperate(const rt::Ref<platform::Xml>& node);
    // Runs the children of path as a new chain with vars while the application's local
    // state is still `state`; true when a chain was started.
    bool invoke(const rt::Ref<eventscript::XmlPath>& path, const rt::Dynamic& state,
                const rt::Ref<rt::StringMap>& vars);
    // Resumes this chain while the application's local state is still `state`.
    void checkContinue(const rt::Dynamic& state);

    // ---- shown sprites and windows ------------------------------------------------------
    rt::Dynamic evalShow(const rt::Ref<platform::Xml>& node);
    void showSprite(const rt::Dynamic& sprite, const rt::Ref<platform::Xml>& node);
    static void removeOnComplete(const rt::Dynamic& animation);
    bool showWindow(const rt::Ref<platform::Xml>& node);

    // ---- static attribute readers for scripts -------------------------------------------
    static void empty() {}

protected:
    // The resume of the node now running, for whatever ends its wait; outside a node (a
    // script calling a node operation) a resume that runs the chain on when called.
    rt::Dynamic resume();
    // Starts a chain made inside this one; past kMaxNestedStarts chains started inside one
    // another it raises an error and starts nothing.
    static void startNested(const rt::Ref<eventscript::EventHandler>& chain);
    // Runs the node kinds of this layer; *handled is false for a name that is not one of them.
    bool dispatchNode(const rt::Ref<platform::Xml>& element, std::string_view name, bool* handled);
    // A handler of the application's choosing for a new chain over nodes.
    rt::Ref<eventscript::EventHandler> newChain(const rt::Dynamic& nodes, const rt::Dynamic& onComplete,
                                                const rt::Ref<rt::StringMap>& vars);
    // A function that runs the element's children later as a new chain (copied variables,
    // the application's local state of now).
    rt::Dynamic laterChain(const rt::Ref<platform::Xml>& element);

private:
    using NodeRun = bool (AdvEventHandler::*)(const rt::Ref<platform::Xml>&);
    // Runs a node that may suspend the chain, with its own resume.
    bool suspendingNode(std::string_view kind, NodeRun run, const rt::Ref<platform::Xml>& element);
    bool menuNode(const rt::Ref<platform::Xml>& element);
    // Whether the application's local state is still `state`.
    static bool isLocalState(const rt::Dynamic& state);
    // Resumes the chain once the channel Sound.play handed over has finished.
    void awaitChannel(const rt::Dynamic& channel, const rt::Dynamic& onEnd);

    // The steps of evalShow, one per kind of shown thing; x and y are the element's place.
    // A tile sprite, with its animation, pivot offset and child tiles.
    rt::Dynamic showTile(const rt::Ref<platform::Xml>& node, const rt::String& path, double x, double y);
    // The tile's own sprite, animated or plain; pivot is set to what an offset turns about.
    rt::Dynamic makeTileSprite(const rt::Ref<platform::Xml>& node, const rt::Ref<tile::Tile>& shownTile,
                               const rt::Dynamic& maker, rt::Ref<display::DisplayObject>& pivot);
    // Adds the element's tile children (those whose condition holds) to the sprite.
    void addChildTiles(const rt::Ref<platform::Xml>& node, const rt::String& path, const rt::Dynamic& sprite);
    // A rectangle of one solid colour.
    rt::Dynamic showSolid(const rt::Ref<platform::Xml>& node, const rt::String& path, double x, double y);
    // A particle system of the data's particle kind.
    rt::Dynamic showParticles(const rt::Ref<platform::Xml>& node, const rt::String& path, double x, double y);
    // A tooltip or a fading popup; x and y are fractions of the region unless absolute.
    rt::Dynamic showTooltip(const rt::Ref<platform::Xml>& node, const rt::String& path, double x, double y);
    // A plain or formatted text.
    rt::Dynamic showText(const rt::Ref<platform::Xml>& node, const rt::String& path, double x, double y);
    // The number a numeric attribute of a show element gives.
    double shownNumber(const rt::Ref<platform::Xml>& node, const char* name);
    // The element's scale, times its scaleX and scaleY.
    void shownScales(const rt::Ref<platform::Xml>& node, double& sx, double& sy);
    // Applies the layout format attributes of element to a shown sprite.
    void formatShown(const rt::Ref<platform::Xml>& element, const rt::String& path, const rt::Dynamic& sprite,
                     bool colors);

    // The steps of buildChoice, in the order it takes them.
    // Adds a label, tooltip and action for each choice element (and each of its values).
    void addChoiceOptions(const rt::Ref<platform::Xml>& node, const rt::Ref<rt::ArrayObj>& labels,
                          const rt::Ref<rt::ArrayObj>& tooltips, const rt::Ref<rt::ArrayObj>& actions);
    // Drops options at random until as many as the select attribute asks are left.
    void keepRandomOptions(const rt::Ref<platform::Xml>& node, const rt::Ref<rt::ArrayObj>& labels,
                           const rt::Ref<rt::ArrayObj>& tooltips, const rt::Ref<rt::ArrayObj>& actions);
    // Runs the only option (if any), closes the dialogue and resumes the chain; null.
    rt::Dynamic runOnlyOption(const rt::Ref<rt::ArrayObj>& labels, const rt::Ref<rt::ArrayObj>& actions,
                              const rt::Dynamic& dialogue);
    // The choice window of the options, or null (the chain then resumed) with no window class.
    rt::Dynamic makeChoiceWindow(const rt::Ref<platform::Xml>& node, int32_t layer, const rt::Dynamic& dialogue,
                                 const rt::Ref<rt::ArrayObj>& labels, const rt::Ref<rt::ArrayObj>& tooltips,
                                 const rt::Ref<rt::ArrayObj>& actions, double halign, double valign);
    // Makes closing the window take the first close element whose condition holds.
    void bindChoiceClose(const rt::Ref<platform::Xml>& node, const rt::Dynamic& choice);
    // Makes closing the window close the dialogue too and resume the chain.
    void bindChoiceOnClose(const rt::Dynamic& choice, const rt::Dynamic& dialogue);

    rt::Ref<ChainResume> running_;  // the resume of the suspending node now running

    bool achievementNode(const rt::Ref<platform::Xml>& element);
    bool dialogueNode(const rt::Ref<platform::Xml>& element);
    bool forkNode(const rt::Ref<platform::Xml>& element);
    bool hideNode(const rt::Ref<platform::Xml>& element);
    bool invokeLaterNode(const rt::Ref<platform::Xml>& element);
    bool lerpNode(const rt::Ref<platform::Xml>& element);
    bool musicNode(const rt::Ref<platform::Xml>& element);
    bool showNode(const rt::Ref<platform::Xml>& element);
    bool soundNode(const rt::Ref<platform::Xml>& element);
    bool waitNode(const rt::Ref<platform::Xml>& element);
};

}  // namespace quonda::adv
