#include "runtime/AnonObj.h"

#include "runtime/Function.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace rt {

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
    fields_.emplace_back(String(name), std::move(value));
}

bool AnonObj::has(std::string_view name) const {
    return find(name) != nullptr;
}

bool AnonObj::remove(std::string_view name) {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it->first.view() == name) {
            fields_.erase(it);
            return true;
        }
    }
    return false;
}

String AnonObj::scriptText() const {
    Dynamic toString = get("toString");
    if (toString.as<Function>()) return toText(call(toString, Args()));
    if (fields_.empty()) return String("{}");
    std::string s = "{ ";
    // Copy first: a field's text may run script code that changes this object.
    std::vector<Field> copy = fields_;
    for (size_t i = 0; i < copy.size(); ++i) {
        if (i) s += ", ";
        s += copy[i].first.view();
        s += " => ";
        s += toText(copy[i].second).view();
    }
    s += " }";
    return String(s);
}

void AnonObj::traverse(Tracer& t) {
    for (Field& f : fields_) t(f.second);
}

void AnonObj::clearReferences() {
    fields_.clear();
}

}  // namespace rt
