#include "runtime/ClassInfo.h"

#include <algorithm>
#include <mutex>

#include "runtime/ClassBuilder.h"
#include "runtime/ClassObj.h"
#include "runtime/ScriptException.h"

namespace rt {

static bool isStaticKind(MemberKind k) {
    return k == MemberKind::StaticField || k == MemberKind::StaticMethod || k == MemberKind::Constant;
}

ClassInfo::ClassInfo() = default;
ClassInfo::~ClassInfo() = default;

bool ClassInfo::isSubclassOf(const ClassInfo* other) const noexcept {
    for (const ClassInfo* c = this; c; c = c->parent_) {
        if (c == other) return true;
        for (const ClassInfo* i : c->interfaces_)
            if (i->isSubclassOf(other)) return true;
    }
    return false;
}

bool ClassInfo::holds(const Dynamic& v) const {
    if (valueTest_) return valueTest_(v);
    const RefObj* o = v.asObject();
    return o && o->classInfo() && o->classInfo()->isSubclassOf(this);
}

void detail::nullRefused(const MemberInfo& field) {
    const std::string owner = field.owner ? field.owner->shortName() : std::string();
    throwError(owner + "." + field.name + " cannot be null");
}

bool detail::inheritsFrom(const ClassInfo* from, const ClassInfo* cls) noexcept {
    for (const ClassInfo* c = from->parent(); c; c = c->parent())
        if (c == cls) return true;
    return false;
}

const MemberInfo* ClassInfo::findMember(std::string_view name) const {
    return tables().instance.find(name);
}

const MemberInfo* ClassInfo::findStatic(std::string_view name) const {
    return tables().statics.find(name);
}

std::vector<const MemberInfo*> ClassInfo::ownMembers() const {
    ensureDefined();
    std::vector<const MemberInfo*> out;
    for (const auto& m : own_)
        if (!replaced(m.get())) out.push_back(m.get());
    return out;
}

bool ClassInfo::replaced(const MemberInfo* m) const {
    if (!finished_.load(std::memory_order_acquire)) return false;
    const Tables& t = tables();
    return (isStaticKind(m->kind) ? t.statics : t.instance).find(m->name) != m;
}

Dynamic ClassInfo::construct(Args args) const {
    if (!ensureDefined() || !ctor_) return Dynamic();
    return ctor_(args);
}

Dynamic ClassInfo::createEmpty() const {
    if (!ensureDefined() || !empty_) return Dynamic();
    return empty_();
}

void ClassInfo::setName(std::string_view fullName) {
    fullName_ = std::string(fullName);
    size_t dot = fullName_.rfind('.');
    shortName_ = dot == std::string::npos ? fullName_ : fullName_.substr(dot + 1);
}

MemberInfo& ClassInfo::addMember(std::string_view name, MemberKind kind) {
    // A second declaration of one name replaces the first: the tables, built in declaration
    // order, keep the later one, and ownMembers() leaves out the earlier.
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

namespace {

// One lock for every class, for declaring members on first need and for building the lookup
// tables; taken again for the parent while a child is built. Either happens a few hundred
// times a run at most.
std::recursive_mutex& definingLock() {
    static std::recursive_mutex* lock = new std::recursive_mutex();  // objects alive at exit may still ask
    return *lock;
}

}  // namespace

void ClassInfo::finish() {
    if (classValue_.isNull()) classValue_ = Dynamic(make<ClassObj>(this));
    finished_.store(true, std::memory_order_release);
}

void ClassInfo::declare(Definer define) {
    definer_ = define;
    if (classValue_.isNull()) classValue_ = Dynamic(make<ClassObj>(this));
}

bool ClassInfo::defineOnce() const {
    std::lock_guard<std::recursive_mutex> lock(definingLock());
    if (finished_.load(std::memory_order_relaxed)) return true;
    // A class without a definer is built by hand and finished by its maker; a definer that
    // asks for its own class's members meets no members yet.
    if (!definer_ || defining_) return false;
    auto* self = const_cast<ClassInfo*>(this);  // every ClassInfo is made non-const
    defining_ = true;
    try {
        definer_(*self);
    } catch (...) {
        // Declared again from the start by the next need.
        self->own_.clear();
        self->ctor_ = nullptr;
        self->empty_ = nullptr;
        defining_ = false;
        throw;
    }
    defining_ = false;
    self->finish();
    return true;
}

void ClassInfo::buildTablesOnce() const {
    // A class still being declared answers no lookup, as before its tables existed.
    if (!ensureDefined()) return;
    std::lock_guard<std::recursive_mutex> lock(definingLock());
    if (built_.load(std::memory_order_relaxed)) return;
    buildTables();
    built_.store(true, std::memory_order_release);
}

void ClassInfo::buildTables() const {
    if (parent_) {
        const Tables& inherited = parent_->tables();
        tables_.instance = inherited.instance;
        tables_.fieldOrder = inherited.fieldOrder;
        tables_.refFields = inherited.refFields;
    }
    tables_.instance.reserve(tables_.instance.size() + own_.size());
    for (const auto& up : own_) {
        const MemberInfo* m = up.get();
        if (isStaticKind(m->kind)) {
            tables_.statics.put(m);
            continue;
        }
        if (const MemberInfo* prev = tables_.instance.put(m)) {
            std::erase(tables_.fieldOrder, prev);
            std::erase(tables_.refFields, prev);
        }
        if (m->isFieldLike()) tables_.fieldOrder.push_back(m);
        if (m->trace) tables_.refFields.push_back(m);
    }
}

}  // namespace rt
