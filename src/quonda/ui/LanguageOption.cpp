/*
 * Presents the list of known language ids as a numbered option and switches between its entries.
 * An index is turned into an id by knownLanguageId, whose null result stands for no such entry and
 * is handled by each caller. setOption changes the language through Lang and then writes the id to
 * the stored settings entry. Listeners are attached to that same entry, not to Lang.
 */
#include "quonda/ui/LanguageOption.h"

#include <string>

#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/text/TextFormat.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::Lang;
using common::mutable_::Mutable;
using data::ModHandler;
using data::ModInfo;

namespace {

int32_t knownLanguageCount() {
    const rt::Ref<rt::ArrayObj>& ids = Lang::languageIds;
    return ids ? ids->length() : 0;
}

// The listed id at i, or null outside the list.
rt::String knownLanguageId(int32_t i) {
    const rt::Ref<rt::ArrayObj>& ids = Lang::languageIds;
    if (!ids || i < 0 || i >= ids->length()) return {};
    const rt::Dynamic v = ids->get(i);
    // A null entry reads the same as an index outside the list. Other values are turned into text,
    // while getOption matches strings only.
    return v.isNull() ? rt::String() : rt::toText(v);
}

// setOption, addListener and removeListener all go through here, so a listener sits on the very
// entry that a choice writes to.
rt::Ref<common::Data> storedLanguageEntry() {
    return common::Settings::load(rt::String("settings"))->get(rt::String("language"));
}

// The core data's version without its letters; "0.0.0" when no description of it is known.
std::string coreDataVersion() {
    std::string version = "0.0.0";
    if (const rt::Ref<rt::StringMap>& infos = ModHandler::modInfo) {
        if (auto* core = infos->get(ModHandler::modNameToId(rt::String("core"))).as<ModInfo>())
            version = core->version.isNull() ? std::string("null") : core->version.str();
    }
    std::string kept;
    // Only ASCII letters are dropped, digits and dots stay: "1.4.2b" becomes "1.4.2".
    for (char ch : version)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) kept += ch;
    return kept;
}

}  // namespace

LanguageOption::LanguageOption() : OptionValue(rt::String("language")) {}

int32_t LanguageOption::getOption() {
    const rt::Ref<rt::ArrayObj>& ids = Lang::languageIds;
    const rt::Ref<Lang>& current = Lang::lang;
    if (!ids || !current) return -1;
    for (int32_t i = 0; i < ids->length(); ++i) {
        const rt::Dynamic v = ids->get(i);
        // If an id is listed twice, the first position is reported.
        if (v.isString() && v.asString() == current->name) return i;
    }
    return -1;
}

void LanguageOption::setOption(int32_t i) {
    rt::Ref<LanguageOption> keep(this);
    const int32_t n = knownLanguageCount();
    // Stepping past either end wraps around: with 5 languages -1 becomes 4 and 5 becomes 0. Only
    // one turn is made, so -6 becomes -1, which changes nothing.
    if (i < 0)
        i += n;
    else if (i >= n)
        i -= n;
    // Choosing the current language again neither reloads it nor writes to the store.
    if (i == getOption()) return;
    const rt::String id = knownLanguageId(i);
    // Outside the list there is nothing to switch to.
    if (id.isNull()) return;
    // The switch comes before the write, so a listener that reacts to the stored entry finds the
    // new language in place.
    Lang::setLang(id);
    storedLanguageEntry()->setString(rt::Dynamic(id));
}

// Uses the display name when the language is in the map, and otherwise the bare id.
rt::Ref<Mutable> LanguageOption::optionToString(int32_t i) {
    const rt::String id = knownLanguageId(i);
    rt::String name = id;
    const rt::Ref<rt::StringMap>& languages = Lang::languages;
    if (!id.isNull() && languages && languages->exists(id)) {
        if (auto* language = languages->get(id).as<Lang>()) name = language->displayName;
    }
    // Outside the list, or with a null display name, the caller still gets a Mutable, one that
    // holds null.
    if (name.isNull()) return rt::make<common::mutable_::Static>(rt::Dynamic());
    // A mod's language names itself, and the row draws its text as markup: escaped, the
    // name reads as written and runs none of its tags.
    return rt::make<common::mutable_::Static>(rt::Dynamic(text::TextFormat::escapeMarkup(name)));
}

// Tells whether a language matches the core data. An unknown id, a language that is not found and
// one without a version all count as outdated.
int32_t LanguageOption::getColor(int32_t i) {
    const rt::String id = knownLanguageId(i);
    if (id.isNull()) return OUTDATED;
    const std::string core = coreDataVersion();
    const rt::Ref<Lang> language = Lang::getLang(id);
    if (!language || language->version.isNull()) return OUTDATED;
    // Only the core side has lost its letters. With core "1.4.2b" a language marked "1.4.2" is
    // current, and one marked "1.4.2b" is not.
    return language->version.str() == core ? CURRENT : OUTDATED;
}

void LanguageOption::addListener(const rt::Dynamic& listener) {
    storedLanguageEntry()->addEventListener(Mutable::UPDATED, listener, 0);
}

void LanguageOption::removeListener(const rt::Dynamic& listener) {
    storedLanguageEntry()->removeEventListener(Mutable::UPDATED, listener);
}

void LanguageOption::reflect(rt::ClassBuilder<LanguageOption>& c) {
    using V = LanguageOption;
    c.name("com.brellwick.quonda.ui._OptionRenderer.LanguageOption")
        .parent<OptionValue>()
        .ctor<>()
        .method("getOption", &V::getOption)
        .method("setOption", &V::setOption)
        .method("optionToString", &V::optionToString)
        .method("getColor", &V::getColor)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
