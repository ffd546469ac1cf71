#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/Dequeue.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"
#include "script/Expr.h"
#include "script/Locals.h"

namespace rt {
class ClassInfo;
}

namespace script {
class Interp;
class ParserObj;
}  // namespace script

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::eventscript {

class IXml;
class StackItem;

// Runs one event script: a sequence of XML elements, each a node kind whose attributes and
// text may hold scripts. Nesting uses an explicit stack rather than the native one: `cur`
// is the level being run, entering a block saves it on `stack`, and a level that runs out
// gives way to the saved one. Any node may pause the run; whoever ends the wait calls
// handleNext and the run goes on where it stopped.
//
// The class's statics are the program's one way into the interpreter for script text and
// the scripts of XML elements (parsed once per element and attribute, cached on the
// element), the readers of typed attribute values, the variable maps given to scripts, and
// XML files run as event scripts. Main thread only.
class EventHandler : public rt::RefObj {
    RT_CLASS(EventHandler)
public:
    rt::Dynamic cur;              // iterator of XmlPath, or null
    rt::Ref<rt::ArrayObj> stack;  // of StackItem; null rather than empty
    rt::Ref<common::Dequeue> additional;
    rt::Dynamic onComplete;
    rt::Dynamic onStop;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<script::Locals> locals;
    rt::String currentFile;
    rt::Dynamic onUnknownNode;  // function (element, path) -> Bool
    rt::Ref<XmlPath> node;      // the element most recently taken from cur

    EventHandler(rt::Dynamic cur, rt::Dynamic onComplete = {}, rt::Ref<rt::StringMap> vars = nullptr);

    // ---- the runner ---------------------------------------------------------------------
    void start();
    void handleNext();
    bool runNode(const rt::Ref<platform::Xml>& element, bool checkIf);
    void executeNode(const rt::Ref<platform::Xml>& element);
    void enterChild(const rt::Ref<platform::Xml>& element, rt::String path = {}, rt::Dynamic onStart = {},
                    rt::Dynamic onPop = {});
    void enterIterator(rt::Dynamic iterator, rt::String path = {}, rt::Dynamic onStart = {}, rt::Dynamic onPop = {});
    void enterIteratorPath(rt::Dynamic iterator, rt::Dynamic onPop = {});
    rt::String getCurrentPath() const;
    void setLocal(const rt::String& name, const rt::Dynamic& value);
    void removeLocal(const rt::String& name);
    bool exists(const rt::String& name) const;
    bool unset(const rt::String& name);
    rt::Ref<rt::StringMap> getVars() const { return vars; }
    void evalXml(const rt::String& text);
    rt::Dynamic eval(const rt::String& text);
    rt::Dynamic execute(const rt::Ref<platform::Xml>& element, const rt::String& attribute = {});
    bool conditionMet(const rt::Ref<platform::Xml>& element, const rt::String& attribute = rt::String("if"));
    int32_t parseInt_(const rt::String& text);
    double parseFloat_(const rt::String& text);
    int32_t parseColor_(const rt::String& text);
    rt::String parseString_(const rt::String& text);
    rt::Ref<platform::Xml> peekNode(const rt::Ref<platform::Xml>& element, const rt::Dynamic& names);
    rt::Ref<platform::Xml> _getFirst(const rt::Dynamic& names);
    rt::Ref<platform::Xml> getFirst(const rt::Dynamic& names) { return _getFirst(names); }

    // ---- node kinds -------------------------------------------------------------------------
    // True when the node keeps the run waiting (or ended it).
    virtual void includeFile(const rt::String& path, const rt::Ref<platform::Xml>& element, const rt::String& text);
    virtual bool handleNode(const rt::Ref<platform::Xml>& element);
    virtual rt::Dynamic getContainer();
    virtual bool handleTransition(const rt::Ref<platform::Xml>& element, const rt::String& type,
                                  const rt::Dynamic& continuation);
    bool handleGroup(const rt::Ref<platform::Xml>& element);
    rt::Ref<platform::Xml> choose(const rt::Dynamic& iterator);
    bool handleChoose(const rt::Dynamic& iterator);
    rt::Ref<rt::ArrayObj> getAvailable(const rt::Dynamic& iterator);
    rt::Dynamic getRun(const rt::Ref<platform::Xml>& element);
    rt::Dynamic getSuper();
    void queueProcedure(const rt::String& id);
    void handleWhile(const rt::Ref<platform::Xml>& element);

    // ---- class-wide state -------------------------------------------------------------------
    static rt::Ref<script::ParserObj> parser;
    static rt::Ref<script::Interp> interp;
    static rt::Ref<common::mutable_::Mutable> loadingMod;
    static constexpr int32_t DEFAULT_FPS = 10;
    static rt::Ref<platform::Xml> lastGroup;
    static int32_t lastSel;
    static rt::Dynamic& getResource;  // function (base path, name) -> path: common::ResourcePath's
    static rt::Ref<platform::Xml> STOP;
    static rt::Dynamic additionalVars;  // function (variable map), or null
    // The display's geometry classes scripts get as Rectangle2D and Point2D (the display room
    // sits above this one): filled where every room is registered, null until then.
    struct GeometryClasses {
        const rt::ClassInfo* rectangle = nullptr;
        const rt::ClassInfo* point = nullptr;
    };
    static GeometryClasses geometryClasses;
    static rt::Ref<rt::StringMap> globals;
    // How include and parse read files: (path, callback taking the text or null). The
    // asset loader unless replaced (tools and tests put their own).
    static std::function<void(const rt::String& path, const rt::Dynamic& callback)> loadText;

    // ---- script bridge ------------------------------------------------------------------
    static script::ExprPtr parseString(const rt::String& text, const rt::String& origin, int32_t line);
    static script::ExprPtr parseXml(const rt::Ref<platform::Xml>& element, const rt::String& attribute = {});
    static script::ExprPtr parseIXml(IXml* view, const rt::String& attribute);
    static rt::Dynamic interpret(const script::ExprPtr& e, const rt::Ref<rt::StringMap>& vars,
                                 const rt::Ref<script::Locals>& locals);
    // interpret on a tree in its script form (for scripts), with a locals map that is no
    // interpreter locals map replaced by a fresh one.
    static rt::Dynamic interpretValue(const rt::Dynamic& tree, const rt::Ref<rt::StringMap>& vars,
                                      const rt::Dynamic& locals);
    // The OrThrow forms let a script error reach the caller; the OrReport forms print its
    // "Script Error: " report with the source text and give null.
    static rt::Dynamic evalOrThrow(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                   const rt::Ref<script::Locals>& locals);
    static rt::Dynamic evalOrReport(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                    const rt::Ref<script::Locals>& locals);
    static rt::Dynamic executeOrThrow(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                                      const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    static rt::Dynamic executeOrReport(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                                       const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    static rt::Dynamic executeViewOrThrow(IXml* view, const rt::String& attribute, const rt::Ref<rt::StringMap>& vars,
                                          const rt::Ref<script::Locals>& locals);
    static rt::Dynamic executeViewOrReport(IXml* view, const rt::String& attribute, const rt::Ref<rt::StringMap>& vars,
                                           const rt::Ref<script::Locals>& locals);
    [[noreturn]] static void rethrow(const rt::Dynamic& value);
    // The text a script of the element came from: the attribute's value, or the value of the
    // element's first child for a null name.
    static rt::String sourceText(const rt::Ref<platform::Xml>& element, const rt::String& attribute);
    // The value of the error being handled (a script error's value, a native error's text);
    // call it from a handler.
    static rt::Dynamic caughtError();
    // Prints the "Script Error: " report of the error being handled; call it from a handler.
    static void reportScriptError(const rt::String& source);
    // The same for an error that was not thrown: its message and the source text.
    static void reportScriptError(const rt::String& message, const rt::String& source);

    // ---- attribute values -------------------------------------------------------------------
    static rt::String escape(const rt::String& text);
    static int32_t parseInt(const rt::String& text);
    static double parseFloat(const rt::String& text);
    static int32_t evalInt(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                           const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    static double evalFloat(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                            const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    static int32_t evalColor(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                             const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    static rt::String evalString(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                                 const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                 bool keepNull = false);
    static int32_t evalIntI(IXml* view, const rt::String& attribute, const rt::Ref<rt::StringMap>& vars,
                            const rt::Ref<script::Locals>& locals);
    static double evalFloatI(IXml* view, const rt::String& attribute, const rt::Ref<rt::StringMap>& vars,
                             const rt::Ref<script::Locals>& locals);
    static int32_t evalColorI(IXml* view, const rt::String& attribute, const rt::Ref<rt::StringMap>& vars,
                              const rt::Ref<script::Locals>& locals);
    static rt::String evalStringI(IXml* view, const rt::String& attribute, const rt::Ref<rt::StringMap>& vars,
                                  const rt::Ref<script::Locals>& locals, bool keepNull = false);
    static int32_t evalIntString(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                 const rt::Ref<script::Locals>& locals);
    static double evalFloatString(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                  const rt::Ref<script::Locals>& locals);
    static int32_t evalColorString(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                   const rt::Ref<script::Locals>& locals);
    static rt::String evalStringString(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                       const rt::Ref<script::Locals>& locals, bool keepNull = false);
    static double evalFrames(const rt::Ref<platform::Xml>& element, const rt::Ref<rt::StringMap>& vars,
                             const rt::Ref<script::Locals>& locals);
    static double evalFramesI(IXml* view, const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    static double getFPS(const rt::Dynamic& source);

    // ---- script globals ---------------------------------------------------------------------
    static rt::Ref<rt::StringMap> createVariables();
    static void setGlobal(const rt::String& name, const rt::Dynamic& value);
    static rt::Dynamic getGlobal(const rt::String& name);
    static rt::Ref<rt::StringMap> getGlobals();
    static bool _conditionMet(const rt::Ref<platform::Xml>& element, const rt::String& attribute,
                              const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
    // The default resolver: base and name joined, every ".." cut out.
    static rt::String defaultGetResource(const rt::String& base, const rt::String& name);

    // ---- event files ------------------------------------------------------------------------
    static void parse(const rt::String& path, const rt::Ref<rt::StringMap>& actionMap, const rt::Dynamic& func,
                      const rt::Ref<rt::StringMap>& vars);
    static rt::Ref<EventHandler> _parse(const rt::Ref<IXml>& view, const rt::Ref<rt::StringMap>& actionMap,
                                        const rt::Dynamic& func, const rt::Ref<rt::StringMap>& vars);
    static void handleElements(const rt::Dynamic& first, const rt::Dynamic& onUnknownNode,
                               const rt::Dynamic& onComplete, const rt::Ref<rt::StringMap>& vars,
                               const rt::Ref<script::Locals>& locals);
    // The folder of a file: its path up to and including the last "/", empty without one.
    static rt::String folderOf(const rt::String& path);

    // Sets the start values once (the parts that need other classes' statics).
    static void ensureStatics();

protected:
    // Saves cur with onPop on the stack; takes the top saved level back.
    void pushLevel(rt::Dynamic onPop);
    rt::Ref<StackItem> popLevel();
    // Runs a script of the element guarded; failed tells whether it threw.
    rt::Dynamic guardedExecute(const rt::Ref<platform::Xml>& element, const rt::String& attribute, bool* failed);
    bool passesIf(const rt::Ref<platform::Xml>& element);

    // The includes one handler's walk may make (a mod's load is one walk): each is parsed
    // and walked, and a description that included one small file 380,000 times exhausted
    // the memory. Past it an include is refused, each refused file named once, up to
    // kMostNamedRefusals of them.
    static constexpr int32_t kMostIncludes = 1000;
    static constexpr size_t kMostNamedRefusals = 16;

private:
    bool handleInclude(const rt::Ref<platform::Xml>& element);
    void refuseInclude(const rt::String& path);
    int32_t includesMade_ = 0;
    std::vector<rt::String> refusedIncludes_;
    void defineProcedure(const rt::Ref<platform::Xml>& element);
    void handleRepeat(const rt::Ref<platform::Xml>& element);
    bool handleRun(const rt::Ref<platform::Xml>& element);
    bool handleScript(const rt::Ref<platform::Xml>& element);
    void handleSelect(const rt::Ref<platform::Xml>& element);
    void handleSet(const rt::Ref<platform::Xml>& element);
    bool handleStop(const rt::Ref<platform::Xml>& element);
    bool handleBreak();
    // Runs nodes up to the next wait or the end; true when it stopped past its time budget.
    bool walkToWait();
    // Ends a walk past its time budget, reporting it when asked.
    void abandonOverrun(bool report);
    void enterFound(rt::Dynamic iterator, rt::Dynamic onPop);
    void bindLocals();
};

}  // namespace quonda::eventscript
