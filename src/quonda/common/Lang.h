#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace rt {
class ArrayObj;
class StringMap;
}  // namespace rt

namespace quonda::event {
class EventDispatcher;
}

namespace quonda::common {
class Font;
}

namespace quonda::common {

class Keyboard;
class Message;

// One language (its id, display name, font, keyboard layout, sections and name mappings)
// and, in its statics, the registry of every language in the order it was first named, the
// current language, the shared observable texts a change of language refreshes, and the
// text filters. The first language registered is the fallback for missing texts.
class Lang : public rt::RefObj {
    RT_CLASS(Lang)
public:
    rt::String name;
    rt::Ref<Keyboard> keyboard;
    rt::Ref<common::Font> font;
    rt::String displayName;
    rt::Ref<rt::StringMap> sections;  // section id -> Section
    rt::String version;
    rt::Ref<rt::StringMap> names;  // name -> mapped name

    static const rt::String CHANGED;
    // The statics below live until the process ends: the cached values hold listeners of
    // displays that must not run while statics are torn down.
    static rt::Ref<event::EventDispatcher>& dispatcher;
    static rt::Ref<rt::ArrayObj>& languageIds;  // null until the first registration
    static rt::Ref<rt::StringMap>& languages;   // id -> Lang
    static rt::Ref<Keyboard>& defaultKeyboard;
    static rt::Ref<Lang>& lang;  // the current language
    static rt::Ref<rt::StringMap>& text_cache;
    static rt::Ref<rt::StringMap>& message_cache;
    static rt::Ref<rt::StringMap>& template_cache;
    static rt::Ref<rt::StringMap>& key_cache;
    // The filter every text read from a section goes through: one text in, one value out.
    static rt::Dynamic& parse;

    explicit Lang(const rt::String& id);
    ~Lang() override;

    void addXml(const rt::Ref<platform::Xml>& element, const rt::String& folder);
    void setFont();
    void fontLoaded(const rt::Dynamic& value);
    void keyboardLoaded(const rt::Dynamic& value);

    // Direct lookups in this language.
    bool _hasText(const rt::String& section, const rt::String& id) const;
    rt::String text(const rt::String& section, const rt::String& id) const;
    rt::Ref<Message> message(const rt::String& section, const rt::String& id) const;
    rt::Dynamic template_(const rt::String& section, const rt::String& id) const;

    // The registry.
    static void loadLanguage(const rt::Ref<platform::Xml>& element, const rt::String& folder);
    static rt::Ref<Lang> getLang(const rt::String& id);
    static bool exists(const rt::String& id);
    static int32_t languageCount();
    static rt::Dynamic getLanguage(int32_t index);
    static int32_t getLanguageIdx();
    static rt::String getLanguageName(const rt::String& id);
    static rt::Dynamic getFirstLanguage();
    static rt::Dynamic getDefaultLanguage();
    static int32_t lookupLangId(const rt::String& code);
    static void setLang(const rt::String& id);
    static void reset();
    static void updateCaches();
    static void loadFontCached(const rt::String& path, const rt::Dynamic& callback);
    static void loadKeyboardCached(const rt::String& path, const rt::Dynamic& callback);

    // Lookups in the current language, with the first language as fallback for texts.
    static bool hasText(const rt::String& section, const rt::String& id);
    static rt::Dynamic getText(const rt::String& section, const rt::String& id);
    static rt::Dynamic getTextFromTitle(const rt::String& title, const rt::Dynamic& transform);
    static rt::Dynamic getMessage(const rt::String& section, const rt::String& id);
    static rt::Dynamic getTemplate(const rt::String& section, const rt::String& id);
    static rt::Dynamic getKeyByName(const rt::String& keyName);
    static rt::String getId(const rt::Dynamic& value);
    static rt::String getVoice(const rt::String& section, const rt::String& id, const rt::String& language);
    static rt::String getVoiceForMessage(const rt::Dynamic& value, const rt::String& language);
    static rt::String getNameMapping(const rt::String& mapped);

    // The text filters: entities for "&", "<" and ">" undone, backslash-n made a line
    // break, the ends trimmed; the second also makes typographic punctuation plain.
    static rt::String escape(const rt::String& text);
    static rt::String escapeSpecialChars(const rt::String& text);

    // The text of an element whose first child node carries it, through parse; "" for an
    // element without children. A first child that is an element fails in the reader.
    static rt::String parseContent(const rt::Ref<platform::Xml>& element);
    // The text without white space (characters 9 to 13 and 32) at either end.
    static std::string_view trimmed(std::string_view text);
    // The id at the head of the registry, or null when nothing is registered.
    static rt::Ref<Lang> firstLang();
};

}  // namespace quonda::common
