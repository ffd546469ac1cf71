#pragma once

#include "quonda/eventscript/EventHandler.h"

namespace quonda::eventscript {

// Runs the elements of a data file, a mod description or a window layout: an element whose
// name is a key of `action_map` goes to that key's function (element, folder), every other
// one runs as an event-script node. `func` hears the end of the run exactly once: null when
// it finished, or the text of what went wrong. An error raised by an element's function
// is printed, does not stop the run, and makes the end report "File: <file>\nError: <error>".
class MapEventHandler : public EventHandler {
    RT_CLASS(MapEventHandler)
public:
    rt::Ref<rt::StringMap> action_map;
    rt::Dynamic func;

    MapEventHandler(const rt::Ref<IXml>& view, rt::Ref<rt::StringMap> actionMap, rt::Dynamic func,
                    rt::Ref<rt::StringMap> vars);

    void includeFile(const rt::String& path, const rt::Ref<platform::Xml>& element, const rt::String& text) override;
    bool handleNode(const rt::Ref<platform::Xml>& element) override;

    // The completion of the run: null, or the report of the first element that failed.
    void finishRun();
    // Calls func with the message, unless it was called already.
    void finish(const rt::Dynamic& message);
    // The file whose elements run now: the last one included, else the one parsed.
    rt::String fileName() const;

    rt::String sourceFile;  // the file given to parse, when the handler came from there

private:
    rt::String firstError_;  // the end report of the first element that failed
    bool finished_ = false;
};

}  // namespace quonda::eventscript
