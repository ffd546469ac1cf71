/*
 * Runs one event of an XML file from the command line and prints its console lines.
 * runEventsCommand installs its own console and file reader, builds an iterator over the chosen
 * elements, starts an EventHandler on it, and pumps until the handler reports completion or
 * nothing is left to do. File requests made on the way go into a shared queue that pumpOnce
 * answers. The exit status is 0 for a clean run, 1 for a failure and 2 for wrong usage.
 */
#include "EventsCommand.h"

#include <deque>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

#include "game/Registration.h"
#include "platform/MainThread.h"
#include "platform/Xml.h"
#include "quonda/common/CompoundIterator.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/ParseCommand.h"

namespace tool {

namespace {

// A file request waiting for its answer; text is already read, and is null when the file could not
// be read.
struct Load {
    rt::Dynamic callback;
    rt::Dynamic text;
};

// Files are read from the working folder, and answered on the next pump as the asset
// loader would answer them.
std::deque<Load>& pendingLoads() {
    static std::deque<Load> loads;
    return loads;
}

rt::Dynamic readFile(const std::string& path) {
    const std::optional<std::string> text = script::readToolFile(path);
    return text ? rt::Dynamic(rt::String(*text)) : rt::Dynamic();
}

// Does one round of waiting work and tells whether any was found. Console output alone does not
// count as work, since it cannot move the event forward.
bool pumpOnce() {
    bool worked = platform::MainThread::pump() > 0;
    quonda::common::TraceOutput::pump();
    while (!pendingLoads().empty()) {
        // The entry is taken off the queue before the call because the callback may request
        // another file and so add to the queue; such a request is answered in this same loop.
        Load l = std::move(pendingLoads().front());
        pendingLoads().pop_front();
        rt::call(l.callback, {l.text});
        worked = true;
    }
    return worked;
}

// Every child of the root named id, as one chain of levels in document order.
rt::Dynamic eventChain(const rt::Ref<platform::Xml>& root, const rt::String& id, const rt::String& folder) {
    auto chain = rt::makeArray();
    // Elements with the same name are joined: with two children called start, the steps of the
    // first come before those of the second.
    const rt::Dynamic named = root->elementsNamed(id);
    for (const rt::Dynamic& e : named.as<rt::ArrayObj>()->items) {
        const rt::Dynamic children = e.as<platform::Xml>()->elements();
        chain->items.emplace_back(rt::make<quonda::eventscript::ENode>(
            rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(children.as<rt::ArrayBase>()), false)),
            folder, rt::Dynamic()));
    }
    return rt::Dynamic(rt::make<quonda::common::CompoundIterator>(
        rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(chain), false))));
}

// The console and the file reader of the run, put back as they were on every way out: the
// command also runs inside other programs (the tests).
class RunHooks {
public:
    // Only the file reader is saved; the console is reset to none at the end.
    RunHooks() : loadText_(quonda::eventscript::EventHandler::loadText) {}
    ~RunHooks() {
        quonda::eventscript::EventHandler::loadText = loadText_;
        quonda::common::TraceOutput::set(rt::Dynamic());
        // The queue is static and outlives the run, so leftover callbacks would otherwise be
        // called by the next one.
        pendingLoads().clear();
    }
    // A copy's destructor would take the hooks away in the middle of the run.
    RunHooks(const RunHooks&) = delete;
    RunHooks& operator=(const RunHooks&) = delete;

private:
    std::function<void(const rt::String&, const rt::Dynamic&)> loadText_;
};

}  // namespace

int runEventsCommand(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: quonda-tool events FILE [ID]\n";
        return 2;
    }
    game::registerAllClasses();
    const std::string path = argv[1];
    bool failed = false;
    // Declared after failed, so it is destroyed first: the console function that refers to failed
    // is removed while the variable still exists.
    const RunHooks hooks;
    quonda::common::TraceOutput::set(rt::makeFunction([&failed](rt::Args a) {
        const rt::String text = rt::toText(rt::argOr(a, 0));
        // Only a line that begins with this prefix counts. The run goes on after it, and the
        // failure shows in the exit status at the end.
        if (text.view().rfind("Script Error: ", 0) == 0) failed = true;
        std::cout << text.view() << "\n";
        return rt::Dynamic();
    }));
    // The file is read at once but the callback waits in the queue, so a caller is never called
    // back from inside its own request.
    quonda::eventscript::EventHandler::loadText = [](const rt::String& p, const rt::Dynamic& callback) {
        pendingLoads().push_back({callback, readFile(p.str())});
    };

    const rt::Dynamic text = readFile(path);
    if (text.isNull()) {
        std::cerr << "quonda-tool events: cannot read " << path << "\n";
        return 1;
    }
    bool completed = false;
    try {
        rt::Ref<platform::Xml> doc = platform::Xml::parse(text.asString());
        doc->set_userData(rt::Dynamic(path));
        rt::Ref<platform::Xml> root = doc->firstElement();
        if (!root) rt::throwError("the file has no root element");
        rt::String id = argc == 3 ? rt::String(argv[2]) : rt::String();
        // Without an ID the first child element names the event, and its later namesakes run too.
        if (id.isNull()) {
            rt::Ref<platform::Xml> first = root->firstElement();
            if (!first) rt::throwError("the root element has no event");
            id = first->get_nodeName();
        }
        // A misspelt id would run nothing and pass for an event that did nothing.
        if (root->elementsNamed(id).as<rt::ArrayObj>()->items.empty()) {
            std::cerr << "quonda-tool events: " << path << " has no element " << id.view() << "\n";
            return 1;
        }
        auto handler = rt::make<quonda::eventscript::EventHandler>(
            eventChain(root, id, quonda::eventscript::EventHandler::folderOf(rt::String(path))),
            rt::makeFunction([&completed](rt::Args) {
                completed = true;
                return rt::Dynamic();
            }),
            quonda::eventscript::EventHandler::createVariables());
        handler->start();
        // The handler may complete inside start, and then no pump is needed. Otherwise a round
        // that finds no work ends the loop: after the last queued file is answered, the next round
        // returns false and the run counts as stuck.
        while (!completed && pumpOnce()) {
        }
    } catch (const rt::ScriptException& e) {
        std::cout << e.printable() << "\n";
        return 1;
    }
    // Console lines delivered here can still set failed, so this has to come before the status is
    // chosen.
    quonda::common::TraceOutput::pump();
    if (!completed) {
        std::cerr << "quonda-tool events: the run is still waiting and nothing can resume it\n";
        return 1;
    }
    return failed ? 1 : 0;
}

}  // namespace tool
