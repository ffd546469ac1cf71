#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace rt {
class StringMap;
}

namespace quonda::common {

class Lang;

// The localised content one language keeps under one section id: texts, messages,
// templates and voices. Every language file with a section of this id for this language
// is read into the same object, so later files add and replace entries.
class Section : public rt::RefObj {
    RT_CLASS(Section)
public:
    rt::String id;
    // Each table is null until the first element of its kind with an id is read.
    rt::Ref<rt::StringMap> text;       // id -> text (an entry may be null)
    rt::Ref<rt::StringMap> messages;   // id -> Message
    rt::Ref<rt::StringMap> templates;  // id -> the template element, whole
    rt::Ref<rt::StringMap> voice;      // id -> resolved sound path

    explicit Section(const rt::String& id);
    ~Section() override;

    // Reads the section element's direct children in four passes, texts first, then
    // messages, templates and voices, so an "equals" sees only texts known before it.
    // folder is the language file's folder, for the voice paths.
    void load(const rt::Ref<platform::Xml>& element, const rt::Ref<Lang>& language, const rt::String& folder);

private:
    void loadTexts(platform::Xml& element);
    void loadMessages(platform::Xml& element, const rt::Ref<Lang>& language);
    void loadTemplates(platform::Xml& element);
    void loadVoices(platform::Xml& element, const rt::String& folder);
    // The table, made on first use; logs the overwrite line when the id is taken already.
    rt::StringMap& tableFor(rt::Ref<rt::StringMap>& table, const char* what, const rt::String& elementId);
};

}  // namespace quonda::common
