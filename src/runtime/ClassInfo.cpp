#include "runtime/ClassInfo.h"

#include <algorithm>

#include "runtime/ClassObj.h"

namespace rt {

ClassInfo::ClassInfo() = default;
ClassInfo::~ClassInfo() = default;

bool ClassInfo::isSubclassOf(const ClassInfo* other) const noexcept {
    for (const ClassInfo* c = this; c; c = c->parent_)
        if (c == other) return true;
    return false;
}

bool detail::inheritsFrom(const ClassInfo* from, const ClassInfo* cls) noexcept {
    for (const ClassInfo* c = from->parent(); c; c = c->parent())
        if (c == cls) return true;
    return false;
}

const MemberInfo* ClassInfo::findMember(std::string_view name) const {
    auto it = instance_.find(name);
    return it == instance_.end() ? nullptr : it->second;
}

const MemberInfo* ClassInfo::findStatic(std::string_view name) const {
    auto it = statics_.find(name);
    return it == statics_.end() ? nullptr : it->second;
}

std::vector<const MemberInfo*> ClassInfo::ownMembers() const {
    std::vector<const MemberInfo*> out;
    for (const auto& m : own_) out.push_back(m.get());
    return out;
}

Dynamic ClassInfo::construct(Args args) const {
    if (!ctor_) return Dynamic();
    return ctor_(args);
}

Dynamic ClassInfo::createEmpty() const {
    if (!empty_) return Dynamic();
    return empty_();
}

void ClassInfo::setName(std::string_view fullName) {
    fullName_ = std::string(fullName);
    size_t dot = fullName_.rfind('.');
    shortName_ = dot == std::string::npos ? fullName_ : fullName_.substr(dot + 1);
}

static bool isStaticKind(MemberKind k) {
    return k == MemberKind::StaticField || k == MemberKind::StaticMethod || k == MemberKind::Constant;
}

MemberInfo& ClassInfo::addMember(std::string_view name, MemberKind kind) {
    // A second declaration of one name replaces the first.
    bool statics = isStaticKind(kind);
    own_.erase(std::remove_if(own_.begin(), own_.end(),
                              [&](const auto& m) { return m->name == name && isStaticKind(m->kind) == statics; }),
               own_.end());
    auto m = std::make_unique<MemberInfo>();
    m->name = std::string(name);
    m->kind = kind;
    m->owner = this;
    own_.push_back(std::move(m));
    return *own_.back();
}

bool ClassInfo::hasOwnMember(std::string_view name, bool statics) const {
    for (const auto& m : own_)
        if (m->name == name && isStaticKind(m->kind) == statics) return true;
    return false;
}

void ClassInfo::setConstructor(std::function<Dynamic(Args)> ctor, int arity) {
    ctor_ = std::move(ctor);
    ctorArity_ = arity;
}

void ClassInfo::setEmptyFactory(std::function<Dynamic()> factory) {
    empty_ = std::move(factory);
}

void ClassInfo::finish() {
    instance_.clear();
    statics_.clear();
    fieldOrder_.clear();
    refFields_.clear();
    if (parent_) {
        instance_ = parent_->instance_;
        fieldOrder_ = parent_->fieldOrder_;
        refFields_ = parent_->refFields_;
    }
    for (const auto& up : own_) {
        const MemberInfo* m = up.get();
        if (isStaticKind(m->kind)) {
            statics_[m->name] = m;
            continue;
        }
        auto old = instance_.find(m->name);
        if (old != instance_.end()) {
            const MemberInfo* prev = old->second;
            std::erase(fieldOrder_, prev);
            std::erase(refFields_, prev);
        }
        instance_[m->name] = m;
        if (m->isFieldLike()) fieldOrder_.push_back(m);
        if (m->trace) refFields_.push_back(m);
    }
    if (classValue_.isNull()) classValue_ = Dynamic(make<ClassObj>(this));
}

}  // namespace rt
