#pragma once

#include <functional>

#include <cstdint>

#include "quonda/ui/ClickableList.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/Details.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace rt {
class AnonObj;
class StringMap;
}  // namespace rt

namespace script {
class Locals;
}

namespace quonda::eventscript {
class IXml;
class XmlPath;
}  // namespace quonda::eventscript

namespace quonda::display {
class Animatable;
class DisplayObject;
class DisplayObjectContainer;
}  // namespace quonda::display

namespace quonda::ui {

// A window whose whole content is one XML layout element. The layout's children go through
// the event-script runner, so layouts mix display elements with script nodes; every element
// the runner does not run itself comes back to addElement, which turns it into a display
// element. Window attributes (sizes, alignment, close button) are read after the content,
// so they may use what the content measured (lastTextHeight...).
//
// Subclasses extend the vocabulary by overriding addElement or addBasicElement. Since the
// content calls those overrides, it is built once the whole object exists: a subclass
// constructor starts from the deferring constructor (XMLWindow(Deferred, ...)) and calls
// build(ui) at its end; a subclass that is itself a base offers such a constructor too.
class XMLWindow : public ClickableWindow {
    RT_CLASS(XMLWindow)
public:
    struct Deferred {};

    rt::Dynamic params;  // anonymous record, never null
    bool closeable = false;
    rt::Ref<Details> details;
    rt::Ref<CloseButton> closeButton;
    rt::Ref<ClickableList> clickables_;
    rt::Ref<eventscript::IXml> xml;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<script::Locals> locals;
    rt::Dynamic selected_;            // a clickable waiting for the stage, or null
    rt::Ref<rt::ArrayObj> revealText;  // typewriter texts, in creation order

    // The drawable maker of tile elements: a function (element, vars, locals) returning a
    // function (tile, offX, offY) -> drawable. Scripts may replace it.
    static rt::Dynamic createTileDisplay;
    // Makes the renderer of a "controls" list, the key-binding list of the transition room
    // above, which sets it at its registration. Null until then: such a list has no renderer.
    using ControlsRendererMaker = rt::Dynamic (*)(const rt::Ref<Container>& container, double width,
                                                  const rt::Dynamic& skin, double padX, double padY);
    static ControlsRendererMaker makeControlsRenderer;

    XMLWindow(rt::Ref<Container> container, rt::Dynamic ui, rt::Ref<eventscript::IXml> xml, rt::Ref<rt::StringMap> vars,
              rt::Ref<script::Locals> locals = nullptr, bool modal = true, bool darken = true, bool animate = true,
              rt::Dynamic params = rt::Dynamic());
    ~XMLWindow() override;

    // Whether a window of the layout is being built in the region, or open there (on a
    // stage and not closing): opening it again would stack one window on another, or
    // recurse without end when the layout's own scripts open it.
    static bool openingOrOpen(const rt::RefObj* region, const eventscript::IXml* layout);
    // Whether the constructor's build failed (reported): such a window is not to be shown.
    bool failedToBuild() const noexcept { return buildFailed_; }

    // ---- building ---------------------------------------------------------------------------
    // Rebuilds the content from the same layout; sizes, position, background and close
    // button stay; the focus handler keeps its input priority.
    virtual void update();
    // The item handler of list renderers; none here.
    virtual rt::Dynamic createHandler(const rt::Dynamic& container, const rt::Dynamic& element,
                                      const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    // The built-in list renderer named by a renderer element's type.
    virtual rt::Dynamic createRendererType(const rt::Dynamic& container, const rt::Dynamic& element,
                                           const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    // The display object of one element, or null; containers build their children with it.
    virtual rt::Dynamic addBasicElement(const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                                        const rt::Ref<script::Locals>& locals);
    // A reveal text has shown all its text; nothing here.
    virtual void revealTextComplete(const rt::Dynamic& text);
    // One element into zero or one entries of the element list.
    virtual void addElement(const rt::Dynamic& container, const rt::Dynamic& element,
                            const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                            const rt::Ref<rt::ArrayObj>& elements);
    // Each button an item renderer makes; nothing here.
    virtual void createListButton(const rt::Dynamic& button, const rt::Dynamic& rowTemplate, const rt::Dynamic& item);

    // ---- window -----------------------------------------------------------------------------
    void setStage(display::Stage* stage) override;
    void advanceFrame(double frames) override;
    bool isAccessible() override { return true; }
    void onCancel() override;

    void setSelected(const rt::Dynamic& target);
    void transformDisplayable(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0);
    // Empties target and, with an element, builds the element's children into it, the
    // script local item holding r meanwhile.
    void setContainer(const rt::Dynamic& target, const rt::Dynamic& element, const rt::Dynamic& r);
    // Builds the children of a row template into the element list, with item set.
    void addChildren(const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                     const rt::Ref<script::Locals>& locals, const rt::Dynamic& button, const rt::Dynamic& id);
    // The list item renderer of a list element's first renderer child, or null.
    rt::Dynamic getRenderer(const rt::Dynamic& container, const rt::Dynamic& element,
                            const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);

    // ---- the element toolkit (statics, reachable by name) ----------------------------------
    static rt::Dynamic getElement(const rt::Dynamic& xml, const rt::Ref<rt::StringMap>& vars,
                                  const rt::Ref<script::Locals>& locals, const rt::Dynamic& createElement);
    static rt::Dynamic getElement_(const rt::Dynamic& xml, const rt::Ref<rt::StringMap>& vars,
                                    const rt::Ref<script::Locals>& locals);
    // The toolkit as a function value (xml, vars, locals) -> element, the factory the
    // element readers take when they are given none.
    static rt::Dynamic elementFactory();
    // With "eval", the rectangle that script yields; otherwise "x", "y", "width" and
    // "height", each a script (absent: 0, 0, 9999, 9999), times the scale.
    static rt::Dynamic makeRect(const rt::Ref<platform::Xml>& element, int32_t scale,
                                const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    static int32_t parseColor(const rt::Dynamic& xml, const rt::String& name, const rt::Ref<rt::StringMap>& vars,
                              const rt::Ref<script::Locals>& locals);
    static rt::Dynamic getBlendMode(const rt::String& name);
    static void setHSV(const rt::Dynamic& target, const rt::Dynamic& hsv);
    static rt::Dynamic applyFormat(const rt::Dynamic& xml, const rt::Dynamic& target,
                                   const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                   bool colorFlag = true);
    static rt::Dynamic applyFormatBasic(const rt::Dynamic& xml, const rt::Dynamic& target,
                                        const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                        bool colorFlag = true);
    static rt::Dynamic controlsFromVars(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    static void updateContainer(const rt::Dynamic& container, const rt::Dynamic& xml,
                                  const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                  const rt::Dynamic& createElement);
    static rt::Dynamic parseText(const rt::Dynamic& xml, const rt::Ref<rt::StringMap>& vars,
                                 const rt::Ref<script::Locals>& locals);
    static rt::Dynamic makeTextDisplayable(const rt::Dynamic& xml, const rt::Ref<rt::StringMap>& vars,
                                           const rt::Ref<script::Locals>& locals);
    static rt::Dynamic makeFormattedText(const rt::Dynamic& xml, const rt::Ref<rt::StringMap>& vars,
                                         const rt::Ref<script::Locals>& locals);
    // The pip skin of option lists from a renderer element's point attributes.
    static rt::Dynamic makePoints(const rt::Dynamic& xml);
    static rt::Dynamic default_createTileDisplay(const rt::Dynamic& xml, const rt::Dynamic& vars,
                                                   const rt::Dynamic& locals);
    // Characters per frame unit of typewriter texts: the "text_speed" setting when it holds
    // a Float, else 4; everything at once below 0.125.
    static double textSpeed();

protected:
    // Stores the fields and makes the window without content; build(ui) completes it.
    XMLWindow(Deferred, rt::Ref<Container> container, rt::Ref<eventscript::IXml> xml, rt::Ref<rt::StringMap> vars,
              rt::Ref<script::Locals> locals, bool modal, bool darken, bool animate, rt::Dynamic params);
    // Runs the content, reads the window attributes and sets the window up.
    void build(const rt::Dynamic& ui);
    // Runs a constructor's build. The content's scripts hand the window out (as "window",
    // as the owner of its events) while it builds, so a failure must not unwind the
    // constructor, which would free the window while they still hold it: it is reported,
    // and the window is marked failedToBuild.
    void buildGuarded(const std::function<void()>& build);

private:
    // The base window's part of the setup, once the content has given the sizes.
    void setUpBase(double width, double height, const rt::Dynamic& background, double halign, double valign);
    void addList(const rt::Dynamic& container, const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                 const rt::Ref<script::Locals>& locals, const rt::Ref<rt::ArrayObj>& elements);
    void rearrange(const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                   const rt::Ref<script::Locals>& locals, const rt::Ref<rt::ArrayObj>& elements);
    void addRevealText(const rt::Dynamic& container, const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                       const rt::Ref<script::Locals>& locals, const rt::Ref<rt::ArrayObj>& elements);
    // Runs the children of a view through the event-script runner into elements.
    void runChildren(const rt::Ref<eventscript::IXml>& view, const rt::Dynamic& container,
                     const rt::Ref<rt::ArrayObj>& elements);
    void runContent(const rt::Dynamic& container, const rt::Ref<rt::ArrayObj>& elements);
    void addEntries(const rt::Ref<rt::ArrayObj>& elements);

    // The elements one build of a window may make: a window shows what fits on a screen,
    // and one of a million elements stayed open after its build ran out of time, and the
    // next frame never finished drawing it. Past the bound the build fails, and a failed
    // build opens nothing.
    static constexpr int32_t kMostElements = 10000;
    int32_t elementsMade_ = 0;

    bool building_ = false;
    bool buildFailed_ = false;
};

}  // namespace quonda::ui
