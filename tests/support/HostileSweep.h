#pragma once

// Display objects whose reference fields a script emptied or filled with the wrong kind of
// value, driven through a life on the stage of a running game root: shown, framed, resized,
// their methods called with null arguments, taken off and collected. The sweep test runs
// every class through every field this way; the fuzz target lets its input pick the class,
// the fields, the values and the order of the steps.
//
// A step may end in a script error (that is the engine refusing bad data); any other
// exception is a fault, which the caller reports through the failure function it gives.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Dynamic.h"

namespace rt {
class ClassInfo;
struct MemberInfo;
}  // namespace rt

namespace game {
class Main;
}

namespace testsupport {

class HostileSweep {
public:
    // What can be done to a swept object.
    enum class Action : uint8_t { Show, Frames, Resize, CallMethods, Hide, Collect, Count };
    // The values written into a reference field.
    struct Value {
        const char* label;
        rt::Dynamic (*make)();
    };
    using Failure = std::function<void(const std::string& what)>;

    // Over a root whose first data load has ended; failures go to `failed`.
    HostileSweep(game::Main& root, Failure failed);

    // The display classes a script (or the sweep's fixture values) can make, in registry order.
    const std::vector<const rt::ClassInfo*>& classes() const { return classes_; }
    // The reference fields of o that a script can write, inherited ones included: those
    // the class declares as references, and any other field that holds an object now (a
    // drawable kept behind accessors).
    static std::vector<const rt::MemberInfo*> writableReferenceFields(const rt::Dynamic& o);
    static const std::vector<Value>& values();

    // A new instance of c, or null when none can be made.
    rt::Dynamic make(const rt::ClassInfo* c);
    // Writes the value into the field by name, as a script does.
    void write(const rt::Dynamic& o, const rt::MemberInfo* field, const Value& v);
    void act(const rt::Dynamic& o, Action a);
    // The whole life, in order, without the method calls (whose effects a script owns).
    void drive(const rt::Dynamic& o);

    // Named before every step in what a failure reports (the class and field under way).
    std::string context;

    // The step under way (for a sanitizer's death report), empty between steps.
    static const std::string& currentStep();

    // What the stage shows now, and taking off whatever was added to it since (as steps:
    // a spoiled object may raise script errors as it leaves).
    using Snapshot = std::vector<const void*>;
    Snapshot stageSnapshot() const;
    void restoreStage(const Snapshot& shown);

    // Runs f as a step named `what`: a script error is a fine end, anything else a failure.
    void step(const std::string& what, const std::function<void()>& f);

private:
    std::vector<rt::Dynamic> windowArguments(int n) const;
    void callMethods(const rt::Dynamic& o);

    game::Main& root_;
    Failure failed_;
    std::vector<const rt::ClassInfo*> classes_;
    rt::Dynamic region_;
};

}  // namespace testsupport
