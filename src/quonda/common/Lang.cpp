/*
 * Keeps the registry of languages and answers lookups of texts, messages, templates, keys and
 * voices. loadLanguage finds or makes a Lang and lets addXml fill it; setLang then makes one
 * current, applies its font, announces the change and refreshes the cached values. getText and its
 * siblings hand out shared observable values, one per cache key, so holders can follow a change of
 * language without asking again. Much of the static state is writable by scripts and reset clears
 * part of it, so code here tests it for null before use.
 */
#include "quonda/common/Lang.h"

#include <string>
#include <string_view>

#include "platform/Xml.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/Message.h"
#include "quonda/common/MutableKey.h"
#include "quonda/common/MutableMessage.h"
#include "quonda/common/MutableString.h"
#include "quonda/common/MutableXml.h"
#include "quonda/common/Section.h"
#include "quonda/common/StringTokenizer.h"
#include "quonda/common/mutable/MutableTemplateStatic.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/event/Event.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::common {

namespace {

// The reference lives in heap memory that is never freed, so the static fields bound to it stay
// usable while other statics are destroyed at exit.
template <class T>
rt::Ref<T>& keptRef(rt::Ref<T> initial = rt::Ref<T>()) {
    return *new rt::Ref<T>(std::move(initial));
}

// The user's language as the store client reports it. No store client runs here, so there
// is never one; the default language is then the first registered.
rt::String storeUserLanguage() {
    return rt::String();
}

// Registry keys are texts; a null id is the text "null", as its string form.
rt::String idText(const rt::String& id) {
    return id.isNull() ? rt::String("null") : id;
}

rt::String replaceAll(const rt::String& text, std::string_view from, std::string_view to) {
    std::string_view s = text.view();
    // A text without a match is returned as it is, without building a copy.
    if (s.find(from) == std::string_view::npos) return text;
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    // The search goes on behind each match in the source text, so inserted text is not scanned
    // again within the same pass.
    for (size_t at = s.find(from); at != std::string_view::npos; at = s.find(from, start)) {
        out.append(s.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    out.append(s.substr(start));
    return rt::String(out);
}

// The cached shared value under key, made by make() on the first request.
template <class M, class F>
rt::Dynamic cachedValue(rt::Ref<rt::StringMap>& cache, const rt::String& key, F make) {
    if (!cache) cache = rt::make<rt::StringMap>();
    rt::Dynamic kept = cache->get(key);
    // An entry of another kind than M counts as missing and is replaced by a new value.
    if (kept.as<M>()) return kept;
    rt::Dynamic made(make());
    cache->set(key, made);
    return made;
}

// Section "menu" and id "play" give the key "menu.play".
rt::String cacheKey(const rt::String& section, const rt::String& id) {
    return rt::String(section.str() + "." + id.str());
}

// The section of a language, or null.
Section* sectionOf(const Lang& l, const rt::String& section) {
    return l.sections ? l.sections->get(section).as<Section>() : nullptr;
}

rt::Ref<mutable_::Mutable> titleValue(const rt::String& title, const rt::Dynamic& transform);

// Fills one "{name:value}" run of a title into the replacements.
void addTitleVariable(rt::StringMap& replacements, std::string_view run, const rt::Dynamic& transform) {
    // The caller passes only runs that contain a colon. The first one splits the run, so
    // "time:10:30" fills "{time}" with "10:30".
    const size_t colon = run.find(':');
    const rt::String name(run.substr(0, colon));
    rt::Dynamic value(rt::String(run.substr(colon + 1)));
    // In "item:>>shop.sword" the part after ">>" is itself a title, resolved by titleValue with
    // the same transform.
    if (run.substr(colon + 1).starts_with(">>")) {
        // A nested title gives its text as it reads now; without one it stays as written.
        if (rt::Ref<mutable_::Mutable> nested = titleValue(rt::String(run.substr(colon + 3)), transform)) {
            const rt::Dynamic v = nested->get();
            value = v.isNull() ? rt::Dynamic() : rt::Dynamic(rt::toText(v));
        }
    }
    // The transform sees the value after a nested title has been resolved. A null result stays
    // null instead of becoming the text "null".
    if (!transform.isNull()) {
        const rt::Dynamic t = rt::call(transform, {value});
        value = t.isNull() ? rt::Dynamic() : rt::Dynamic(rt::toText(t));
    }
    replacements.set(rt::String("{" + name.str() + "}"), value);
}

// Turns a title into an observable value, or null when it names no known text. ">>Hello" is the
// fixed text "Hello". "shop>sword{count:3}" refers to section "shop" and id "sword", and its
// "{count}" is replaced by "3". Nested titles come back here through addTitleVariable.
rt::Ref<mutable_::Mutable> titleValue(const rt::String& title, const rt::Dynamic& transform) {
    if (title.isNull()) return {};
    if (title.view().starts_with(">>")) return rt::make<mutable_::Static>(rt::Dynamic(title.view().substr(2)));
    auto runs = rt::make<StringTokenizer>(title, rt::Dynamic("{}"));
    if (!runs->next()) return {};
    const std::string ref = runs->getToken().str();
    // The first ">" splits section from id, and only without one does the last dot do so.
    // "ui.shop.sword" gives section "ui.shop" and id "sword", while "ui>a.b" gives section "ui"
    // and id "a.b".
    size_t cut = ref.find('>');
    if (cut == std::string::npos) cut = ref.rfind('.');
    if (cut == std::string::npos) return {};
    const rt::String section(ref.substr(0, cut)), id(ref.substr(cut + 1));
    // Checking first lets the caller see null for an unknown text, and keeps getText from caching
    // a value for it.
    if (!Lang::hasText(section, id)) return {};
    rt::Ref<mutable_::Mutable> base = Lang::getText(section, id).asRef<mutable_::Mutable>();
    rt::Ref<rt::StringMap> replacements;
    while (runs->next()) {
        const rt::String run = runs->getToken();
        // Runs without a colon are not variables and are passed over.
        if (run.view().find(':') == std::string_view::npos) continue;
        if (!replacements) replacements = rt::make<rt::StringMap>();
        addTitleVariable(*replacements, run.view(), transform);
    }
    // Without variables the shared cached value itself is returned, with no wrapper around it.
    if (!replacements) return base;
    auto filled = rt::make<mutable_::MutableTemplateStatic>(base, replacements);
    filled->string_ = title;
    return filled;
}

}  // namespace

const rt::String Lang::CHANGED("lang_changed");
rt::Ref<event::EventDispatcher>& Lang::dispatcher = keptRef(rt::make<event::EventDispatcher>());
rt::Ref<rt::ArrayObj>& Lang::languageIds = keptRef<rt::ArrayObj>();
rt::Ref<rt::StringMap>& Lang::languages = keptRef<rt::StringMap>();
rt::Ref<Keyboard>& Lang::defaultKeyboard = keptRef<Keyboard>();
rt::Ref<Lang>& Lang::lang = keptRef<Lang>();
rt::Ref<rt::StringMap>& Lang::text_cache = keptRef(rt::make<rt::StringMap>());
rt::Ref<rt::StringMap>& Lang::message_cache = keptRef(rt::make<rt::StringMap>());
rt::Ref<rt::StringMap>& Lang::template_cache = keptRef(rt::make<rt::StringMap>());
rt::Ref<rt::StringMap>& Lang::key_cache = keptRef(rt::make<rt::StringMap>());
// The filter that parseContent applies to element texts. It starts out as escape, and scripts may
// put another function here or null for no filter.
rt::Dynamic& Lang::parse = *new rt::Dynamic(rt::makeFunction(
    [](rt::Args a) { return rt::Dynamic(Lang::escape(a.empty() ? rt::String() : rt::argToString(a[0]))); }, 1));

// Until addXml reads a "name" attribute, the id serves as display name. The keyboard is the
// default one at the moment of construction; a later change of defaultKeyboard does not reach a
// language that already has a layout.
Lang::Lang(const rt::String& id)
    : name(id),
      keyboard(defaultKeyboard),
      displayName(id),
      sections(rt::make<rt::StringMap>()),
      names(rt::make<rt::StringMap>()) {}

Lang::~Lang() = default;

// ---- one language -----------------------------------------------------------------

void Lang::addXml(const rt::Ref<platform::Xml>& element, const rt::String& folder) {
    // May run several times for one language: absent attributes leave earlier values alone, and a
    // section id seen before is loaded into the existing Section, so several files can add to one
    // language.
    platform::Xml& e = *rt::checkNotNull(element.get());
    // Keyboard and font paths are the folder and the attribute joined as they stand, so the folder
    // must bring its own separator: "lang/en/" and "keys.xml" give "lang/en/keys.xml".
    const rt::Dynamic keyboardPath = e.get("keyboard");
    if (keyboardPath.isString())
        loadKeyboardCached(folder + keyboardPath.asString(), rt::bindMethod(this, &Lang::keyboardLoaded));
    const rt::Dynamic fontPath = e.get("font");
    if (fontPath.isString()) loadFontCached(folder + fontPath.asString(), rt::bindMethod(this, &Lang::fontLoaded));
    const rt::Dynamic display = e.get("name");
    if (display.isString()) displayName = display.asString();
    const rt::Dynamic v = e.get("version");
    if (v.isString()) version = v.asString();
    if (!sections) sections = rt::make<rt::StringMap>();
    if (!names) names = rt::make<rt::StringMap>();
    const rt::Dynamic children = e.elements();
    for (const rt::Dynamic& item : children.as<rt::ArrayObj>()->items) {
        rt::Ref<platform::Xml> child = item.asRef<platform::Xml>();
        const rt::String kind = child->get_nodeName();
        const rt::Dynamic id = child->get("id");
        if (kind.view() == "section" && id.isString()) {
            rt::Ref<Section> section = sections->get(id.asString()).asRef<Section>();
            if (!section) {
                section = rt::make<Section>(id.asString());
                sections->set(id.asString(), rt::Dynamic(section));
            }
            // The section receives a counted reference to this object, so the Lang must already be
            // owned by a reference; getLang takes care of that by keeping it in the registry.
            section->load(child, rt::Ref<Lang>(this), folder);
        } else if (kind.view() == "name") {
            names->set(rt::StringMap::keyOf(id), child->get("value"));
        }
    }
}

void Lang::setFont() {
    // The language's own font wins, then the one under "default", and with neither the default
    // becomes null. Only the defaultFont holder is written, not FontManager::set, so the "default"
    // entry keeps the application's font and a later language without its own font gets it back.
    rt::Dynamic chosen(font);
    if (!font && common::FontManager::font_map) {
        // The application's default font, registered under "default" at start-up.
        auto* entry = common::FontManager::font_map->get(rt::String("default")).as<mutable_::Mutable>();
        chosen = entry ? rt::Dynamic(entry->get().asRef<common::Font>()) : rt::Dynamic();
    }
    if (common::FontManager::defaultFont) common::FontManager::defaultFont->set(chosen);
}

// Only stores the font. Displays get it when setFont runs, which setLang does on a change of
// language.
void Lang::fontLoaded(const rt::Dynamic& value) {
    font = value.asRef<common::Font>();
}

void Lang::keyboardLoaded(const rt::Dynamic& value) {
    // A layout that failed to load keeps the one in place, so key labels still have one.
    if (rt::Ref<Keyboard> loaded = value.asRef<Keyboard>()) keyboard = loaded;
    // Reached with no layout in place, for example when the language was made before
    // defaultKeyboard was set and its own layout failed.
    if (!keyboard) keyboard = defaultKeyboard;
}

// Looks in this language alone; the fallback to the first language is in the static hasText. An
// entry that is not a text counts as missing.
bool Lang::_hasText(const rt::String& section, const rt::String& id) const {
    const Section* s = sectionOf(*this, section);
    return s && s->text && s->text->get(id).isString();
}

// A missing section or id gives the empty text, not null, so a caller who must tell the two apart
// asks _hasText.
rt::String Lang::text(const rt::String& section, const rt::String& id) const {
    const Section* s = sectionOf(*this, section);
    const rt::Dynamic t = s && s->text ? s->text->get(id) : rt::Dynamic();
    return t.isString() ? t.asString() : rt::String("");
}

rt::Ref<Message> Lang::message(const rt::String& section, const rt::String& id) const {
    const Section* s = sectionOf(*this, section);
    rt::Ref<Message> m = s && s->messages ? s->messages->get(id).asRef<Message>() : rt::Ref<Message>();
    return m ? m : Message::blank();
}

rt::Dynamic Lang::template_(const rt::String& section, const rt::String& id) const {
    const Section* s = sectionOf(*this, section);
    rt::Ref<platform::Xml> t =
        s && s->templates ? s->templates->get(id).asRef<platform::Xml>() : rt::Ref<platform::Xml>();
    return rt::Dynamic(t);
}

// ---- the registry -----------------------------------------------------------------

void Lang::loadLanguage(const rt::Ref<platform::Xml>& element, const rt::String& folder) {
    const rt::Dynamic id = rt::checkNotNull(element.get())->get("id");
    // An element without an "id" is ignored. Otherwise getLang supplies the existing language or a
    // new one, so the order in which files load decides the order of languageIds.
    if (id.isString()) getLang(id.asString())->addXml(element, folder);
}

// Asking for an unknown id registers it as a new, empty language; exists tests an id without that
// effect. A null id is filed under "null".
rt::Ref<Lang> Lang::getLang(const rt::String& rawId) {
    const rt::String id = idText(rawId);
    // Scripts may write either list; the pair is made whole again here.
    if (!languages) languages = rt::make<rt::StringMap>();
    if (!languageIds) languageIds = rt::makeArray();
    if (rt::Ref<Lang> known = languages->get(id).asRef<Lang>()) return known;
    auto made = rt::make<Lang>(id);
    languages->set(id, rt::Dynamic(made));
    // While the two lists agree the id is new to both; only lists that scripts changed apart
    // are searched.
    bool listed = false;
    // The new language is already in the map, hence the + 1. With "en" and "de" listed and "fr"
    // just added, 2 + 1 equals 3 and the search is skipped.
    if (languageIds->items.size() + 1 != languages->size())
        for (const rt::Dynamic& v : languageIds->items) listed = listed || (v.isString() && v.asString() == id);
    if (!listed) languageIds->items.emplace_back(id);
    return made;
}

bool Lang::exists(const rt::String& id) {
    return languages && languages->get(idText(id)).as<Lang>() != nullptr;
}

int32_t Lang::languageCount() {
    return languageIds ? languageIds->length() : 0;
}

rt::Dynamic Lang::getLanguage(int32_t index) {
    // An index outside the list gives null.
    if (!languageIds || index < 0 || index >= languageIds->length()) return rt::Dynamic();
    return languageIds->get(index);
}

int32_t Lang::getLanguageIdx() {
    if (!languageIds || !lang) return -1;
    // The position is found by comparing ids with the current language's name; -1 means there is
    // no current language or it is not listed.
    for (int32_t i = 0; i < languageIds->length(); ++i)
        if (languageIds->get(i).isString() && languageIds->get(i).asString() == lang->name) return i;
    return -1;
}

rt::String Lang::getLanguageName(const rt::String& id) {
    const Lang* l = languages ? languages->get(idText(id)).as<Lang>() : nullptr;
    // An unknown language is shown by the id that was asked for.
    return l ? l->displayName : id;
}

rt::Dynamic Lang::getFirstLanguage() {
    // Without a registry the answer is the text "null", not a null value.
    if (!languageIds) return rt::Dynamic("null");
    return languageIds->get(0);
}

rt::Dynamic Lang::getDefaultLanguage() {
    if (!languageIds) return rt::Dynamic("null");
    const int32_t i = lookupLangId(storeUserLanguage());
    return languageIds->get(i < 0 ? 0 : i);
}

int32_t Lang::lookupLangId(const rt::String& code) {
    if (!languageIds) return -1;
    int32_t result = -1;
    for (int32_t i = 0; i < languageIds->length(); ++i) {
        const rt::Dynamic v = languageIds->get(i);
        const rt::String id = v.isString() ? v.asString() : rt::String();
        // An exact match ends the search at once, even after a prefix match was noted.
        if (id == code) return i;
        // The part before the first "_": "zh_CN" serves every code beginning with "zh".
        const std::string_view key = id.view().substr(0, id.view().find('_'));
        // Later prefix matches replace earlier ones. With "en", "zh_CN" and "zh_TW" listed, "zh"
        // gives 2, while "zh_CN" gives 1 through the exact match.
        if (!code.isNull() && code.view().starts_with(key)) result = i;
    }
    return result;
}

// The first registered language, which hasText falls back to; null when the list or the registry
// does not supply one.
rt::Ref<Lang> Lang::firstLang() {
    const rt::Dynamic first = languageIds ? languageIds->get(0) : rt::Dynamic();
    return first.isString() && languages ? languages->get(first.asString()).asRef<Lang>() : rt::Ref<Lang>();
}

void Lang::setLang(const rt::String& id) {
    // An unknown id creates an empty language here, which then becomes the current one.
    rt::Ref<Lang> l = getLang(id);
    // Choosing the current language again does nothing: no event, no font change, no refresh.
    if (l == lang) return;
    lang = l;
    // The language and its font are in place before the event goes out, so a listener that asks
    // for them gets the new ones.
    l->setFont();
    // Listeners hear the change first; the cached values refresh after them.
    auto changed = rt::make<event::Event>(CHANGED);
    if (dispatcher) dispatcher->dispatchEvent(changed.get());
    updateCaches();
}

void Lang::reset() {
    // The caches, the dispatcher and the default keyboard stay, so values already handed out
    // remain the shared ones. With lang null, the next setLang runs the whole change even for the
    // same id.
    languageIds = nullptr;
    languages = nullptr;
    lang = nullptr;
}

void Lang::updateCaches() {
    for (rt::Ref<rt::StringMap>* cache : {&text_cache, &message_cache, &template_cache, &key_cache}) {
        // Scripts can set a cache to null; cachedValue makes it again on the next request.
        if (!*cache) continue;
        // A listener may add entries while this runs; the values are taken first.
        for (const rt::Dynamic& v : (*cache)->mapValues())
            if (auto* m = v.as<mutable_::Mutable>()) m->update();
    }
}

void Lang::loadFontCached(const rt::String& path, const rt::Dynamic& callback) {
    Assets::loadFontCached(path, callback);
}

void Lang::loadKeyboardCached(const rt::String& path, const rt::Dynamic& callback) {
    Assets::loadKeyboardCached(path, callback);
}

// ---- lookups in the current language ------------------------------------------------

bool Lang::hasText(const rt::String& section, const rt::String& id) {
    if (!lang) return false;
    if (lang->_hasText(section, id)) return true;
    // A text missing in the current language still counts when the first registered one has it.
    // The comparison with lang avoids asking the same language twice.
    rt::Ref<Lang> first = firstLang();
    return first && first != lang && first->_hasText(section, id);
}

rt::Dynamic Lang::getText(const rt::String& section, const rt::String& id) {
    // No check is made that the text exists, so a value can be requested for any section and id.
    // Repeated requests return the same object, which updateCaches refreshes after a change of
    // language.
    return cachedValue<MutableString>(text_cache, cacheKey(section, id),
                                      [&] { return rt::make<MutableString>(section, id); });
}

rt::Dynamic Lang::getMessage(const rt::String& section, const rt::String& id) {
    return cachedValue<MutableMessage>(message_cache, cacheKey(section, id),
                                       [&] { return rt::make<MutableMessage>(section, id); });
}

rt::Dynamic Lang::getTemplate(const rt::String& section, const rt::String& id) {
    return cachedValue<MutableXml>(template_cache, cacheKey(section, id),
                                   [&] { return rt::make<MutableXml>(section, id); });
}

rt::Dynamic Lang::getKeyByName(const rt::String& keyName) {
    // A null name is cached under "null", while the key object receives the name as it was given.
    return cachedValue<MutableKey>(key_cache, idText(keyName), [&] { return rt::make<MutableKey>(keyName); });
}

rt::Dynamic Lang::getTextFromTitle(const rt::String& title, const rt::Dynamic& transform) {
    return rt::Dynamic(titleValue(title, transform));
}

rt::String Lang::getId(const rt::Dynamic& value) {
    // Filled templates are unwrapped through their base value until a MutableString is found.
    // Other kinds of value have no id and give null.
    if (auto* s = value.as<MutableString>()) return s->toString();
    if (auto* t = value.as<mutable_::MutableTemplateStatic>()) return getId(rt::Dynamic(t->mutable_));
    return rt::String();
}

rt::String Lang::getVoice(const rt::String& section, const rt::String& id, const rt::String& language) {
    if (!languages) return rt::String();
    // A null language means the current one. There is no fallback to the first language here: a
    // voice that is missing gives null.
    const Lang* l = language.isNull() ? lang.get() : languages->get(language).as<Lang>();
    const Section* s = l ? sectionOf(*l, section) : nullptr;
    const rt::Dynamic v = s && s->voice ? s->voice->get(id) : rt::Dynamic();
    return v.isString() ? v.asString() : rt::String();
}

rt::String Lang::getVoiceForMessage(const rt::Dynamic& value, const rt::String& language) {
    // The voice belongs to the section and id of the text, so a template with filled-in variables
    // uses the voice of its base text.
    if (auto* s = value.as<MutableString>()) return getVoice(s->section, s->id, language);
    if (auto* t = value.as<mutable_::MutableTemplateStatic>())
        return getVoiceForMessage(rt::Dynamic(t->mutable_), language);
    return rt::String();
}

rt::String Lang::getNameMapping(const rt::String& mapped) {
    // A name without a mapping is returned unchanged. The test is exists rather than a null check,
    // so a "name" element that had no "value" still counts as a mapping.
    if (!lang || !lang->names || !lang->names->exists(idText(mapped))) return mapped;
    return rt::argToString(lang->names->get(idText(mapped)));
}

// ---- filters --------------------------------------------------------------------------

rt::String Lang::escape(const rt::String& text) {
    if (text.isNull()) return text;
    // "&amp;" goes first, so a doubly escaped "&amp;lt;" becomes "&lt;" here and "<" in the next
    // step. Moving it last would leave "&lt;" in the result.
    rt::String s = replaceAll(text, "&amp;", "&");
    s = replaceAll(s, "&lt;", "<");
    s = replaceAll(s, "&gt;", ">");
    // A backslash followed by "n" becomes a real line break before trimming, so such marks at
    // either end of the text are removed as white space.
    s = replaceAll(s, "\\n", "\n");
    const std::string_view kept = trimmed(s.view());
    // The text is copied only when trimming removed something.
    return kept.size() == s.size() ? s : rt::String(kept);
}

rt::String Lang::escapeSpecialChars(const rt::String& text) {
    // Runs escape first, then swaps typographic dashes, quotes and the ellipsis for plain
    // characters, so one ellipsis character becomes three dots. A null text stays null.
    rt::String s = escape(text);
    if (s.isNull()) return s;
    s = replaceAll(s, "\u2013", "-");
    s = replaceAll(s, "\u2019", "'");
    s = replaceAll(s, "\u2026", "...");
    s = replaceAll(s, "\u201C", "\"");
    return replaceAll(s, "\u201D", "\"");
}

std::string_view Lang::trimmed(std::string_view text) {
    // White space is the space and the codes 9 to 13, tab through carriage return. The result is a
    // view into the caller's text, which must outlive it.
    const auto white = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
    while (!text.empty() && white(text.front())) text.remove_prefix(1);
    while (!text.empty() && white(text.back())) text.remove_suffix(1);
    return text;
}

rt::String Lang::parseContent(const rt::Ref<platform::Xml>& element) {
    rt::Ref<platform::Xml> first = rt::checkNotNull(element.get())->firstChild();
    // An empty element holds the empty text; it must not cost the rest of its section.
    const rt::String raw = first ? first->get_nodeValue() : rt::String("");
    // The filter's result may be of any kind and is turned into text, except that null stays a
    // null text.
    const rt::Dynamic filtered = parse.isNull() ? rt::Dynamic(raw) : rt::call(parse, {rt::Dynamic(raw)});
    return filtered.isNull() ? rt::String() : rt::toText(filtered);
}

// Script names differ from the C++ ones in places: template_ appears as "template", a reserved
// word in C++, and the two load callbacks carry a leading "__". names can be read by scripts but
// not replaced, unlike the other fields.
void Lang::reflect(rt::ClassBuilder<Lang>& c) {
    c.name("com.brellwick.quonda.common.Lang")
        .ctor<rt::String>()
        .field("name", &Lang::name)
        .field("keyboard", &Lang::keyboard)
        .field("font", &Lang::font)
        .field("displayName", &Lang::displayName)
        .field("sections", &Lang::sections)
        .field("version", &Lang::version)
        .fieldReadOnly("names", &Lang::names)
        .method("setFont", &Lang::setFont)
        .method("__fontLoaded", &Lang::fontLoaded)
        .method("__keyboardLoaded", &Lang::keyboardLoaded)
        .method("addXml", &Lang::addXml)
        .method("_hasText", &Lang::_hasText)
        .method("text", &Lang::text)
        .method("message", &Lang::message)
        .method("template", &Lang::template_)
        .constant("CHANGED", rt::Dynamic(CHANGED))
        .staticField("dispatcher", &Lang::dispatcher)
        .staticField("languageIds", &Lang::languageIds)
        .staticField("languages", &Lang::languages)
        .staticField("defaultKeyboard", &Lang::defaultKeyboard)
        .staticMethod("getFirstLanguage", &Lang::getFirstLanguage)
        .staticMethod("getDefaultLanguage", &Lang::getDefaultLanguage)
        .staticMethod("lookupLangId", &Lang::lookupLangId)
        .staticMethod("getLanguageIdx", &Lang::getLanguageIdx)
        .staticMethod("getLanguageName", &Lang::getLanguageName)
        .staticMethod("exists", &Lang::exists)
        .staticMethod("loadLanguage", &Lang::loadLanguage)
        .staticMethod("languageCount", &Lang::languageCount)
        .staticMethod("getLanguage", &Lang::getLanguage)
        .staticMethod("getLang", &Lang::getLang)
        .staticMethod("getId", &Lang::getId)
        .staticMethod("getVoiceForMessage", &Lang::getVoiceForMessage)
        .staticMethod("getVoice", &Lang::getVoice)
        .staticMethod("setLang", &Lang::setLang)
        .staticMethod("reset", &Lang::reset)
        .staticMethod("updateCaches", &Lang::updateCaches)
        .staticMethod("loadFontCached", &Lang::loadFontCached)
        .staticMethod("loadKeyboardCached", &Lang::loadKeyboardCached)
        .staticField("lang", &Lang::lang)
        .staticField("text_cache", &Lang::text_cache)
        .staticField("message_cache", &Lang::message_cache)
        .staticField("template_cache", &Lang::template_cache)
        .staticField("key_cache", &Lang::key_cache)
        .staticMethod("hasText", &Lang::hasText)
        .staticMethod("getText", &Lang::getText)
        .staticMethod("getTextFromTitle", &Lang::getTextFromTitle)
        .staticMethod("getMessage", &Lang::getMessage)
        .staticMethod("getTemplate", &Lang::getTemplate)
        .staticMethod("getKeyByName", &Lang::getKeyByName)
        .staticMethod("escape", &Lang::escape)
        .staticMethod("getNameMapping", &Lang::getNameMapping)
        .staticField("parse", &Lang::parse)
        .staticMethod("escapeSpecialChars", &Lang::escapeSpecialChars);
}

}  // namespace quonda::common
