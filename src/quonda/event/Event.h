#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::event {

// The base of every event: typed by a string, remembers the dispatcher that sent it
// last, and can be cancelled by a listener to stop the rest of a dispatch.
class Event : public rt::RefObj {
    RT_CLASS(Event)
public:
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* UPDATE = "update";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* RESIZE = "resize";

    // The types above as strings made once: senders and listeners that use them share one
    // copy, so naming a type builds nothing and comparing two names stops at their identity.
    static const rt::String& addedType();
    static const rt::String& addedToStageType();
    static const rt::String& enterFrameType();
    static const rt::String& updateType();
    static const rt::String& removedType();
    static const rt::String& removedFromStageType();
    static const rt::String& resizeType();

    rt::String type;
    rt::Dynamic source;
    bool cancelled = false;

    explicit Event(rt::String type = rt::String());

    rt::String getType() const;
    void cancel();
    bool isCancelled() const;
};

}  // namespace quonda::event
