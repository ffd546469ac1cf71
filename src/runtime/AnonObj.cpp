/*
 * Stores the named fields of an anonymous object in a plain vector, searched from the front.
 * Access by text goes through find, while indexOf and put work with a shared name and return
 * positions that valueAt can check later without comparing text. For that to work, a key takes
 * over the buffer of the name it was looked up with. Growth is charged to charged_ before a field
 * is added.
 */
#include "runtime/AnonObj.h"

#include <utility>

#include "runtime/Function.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace rt {

// Goes through set, so a name given twice keeps its first position and its last value.
AnonObj::AnonObj(std::initializer_list<std::pair<std::string_view, Dynamic>> fields) {
    for (const auto& f : fields) set(f.first, f.second);
}

AnonObj::Field* AnonObj::find(std::string_view name) {
    for (Field& f : fields_)
        if (f.first.view() == name) return &f;
    return nullptr;
}

const AnonObj::Field* AnonObj::find(std::string_view name) const {
    return const_cast<AnonObj*>(this)->find(name);
}

Dynamic AnonObj::get(std::string_view name) const {
    const Field* f = find(name);
    return f ? f->second : Dynamic();
}

void AnonObj::set(std::string_view name, Dynamic value) {
    if (Field* f = find(name)) {
        f->second = std::move(value);
        return;
    }
    charged_.reserve(fields_, fields_.size() + 1);
    // Builds a new key from the text, so its buffer is not shared with any name; indexOf replaces
    // it on the first lookup by a shared name.
    fields_.emplace_back(String(name), std::move(value));
}

size_t AnonObj::put(const String& name, Dynamic value) {
    const size_t at = indexOf(name);
    if (at != npos) {
        // Releasing the old value may run other code, so it waits until the field holds the new
        // one.
        Dynamic old = std::exchange(fields_[at].second, std::move(value));  // released once stored
        return at;
    }
    charged_.reserve(fields_, fields_.size() + 1);
    fields_.emplace_back(name, std::move(value));
    return fields_.size() - 1;
}

size_t AnonObj::indexOf(const String& name) {
    for (size_t i = 0; i < fields_.size(); ++i) {
        String& key = fields_[i].first;
        // The same buffer means the same text, which spares the comparison.
        if (key.rep() == name.rep()) return i;
        if (key.view() != name.view()) continue;
        key = name;  // the same text: the key shares the name's buffer from now on
        return i;
    }
    return npos;
}

bool AnonObj::has(std::string_view name) const {
    return find(name) != nullptr;
}

bool AnonObj::remove(std::string_view name) {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it->first.view() == name) {
            // Later fields move down by one. A remembered position then fails valueAt's key check
            // and has to be looked up again.
            fields_.erase(it);
            return true;
        }
    }
    return false;
}

String AnonObj::scriptText() const {
    // Held in a local, so the function stays alive even if its own call removes the field.
    Dynamic toString = get("toString");
    if (toString.as<Function>()) return toText(call(toString, Args()));
    if (fields_.empty()) return String("{}");
    std::string s = "{ ";
    // Copy first: a field's text may run script code that changes this object.
    std::vector<Field> copy = fields_;
    for (size_t i = 0; i < copy.size(); ++i) {
        if (i) s += ", ";
        ScriptMemory::append(s, copy[i].first.view());
        s += " => ";
        ScriptMemory::append(s, toText(copy[i].second).view());
    }
    s += " }";
    return String(s);
}

void AnonObj::traverse(Tracer& t) {
    // Only the values are visited; the keys are strings.
    for (Field& f : fields_) t(f.second);
}

void AnonObj::clearReferences() {
    fields_.clear();
}

}  // namespace rt
