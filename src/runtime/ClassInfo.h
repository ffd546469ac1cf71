#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/MemberInfo.h"
#include "runtime/MemberTable.h"

namespace rt {

// A registered class: names, parent, constructor, empty-instance factory and member tables.
//
// A class registered through registerClass is declared at once (names, parent, script value)
// and defined on first need: its members, constructor and factory are declared the first
// time anything asks for them. Most registered classes are never used by name in a given run,
// and declaring every member of every class was most of a short script's start.
class ClassInfo {
public:
    ClassInfo();
    ~ClassInfo();
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    // "com.brellwick.quonda.common.Range"
    const std::string& fullName() const noexcept { return fullName_; }
    // "Range"
    const std::string& shortName() const noexcept { return shortName_; }
    const ClassInfo* parent() const noexcept { return parent_; }
    // The interfaces this class itself implements (ClassBuilder::implements).
    const std::vector<const ClassInfo*>& interfaces() const noexcept { return interfaces_; }
    // True for this class and its subclasses, and for an interface that it or one of its
    // bases implements.
    bool isSubclassOf(const ClassInfo* other) const noexcept;
    // Whether v is a value of this class. A class that stands for a kind of built-in value
    // (a number type, the string-keyed maps) answers by the value's kind, since such values
    // carry no class record; every other class, by the object's class record.
    using ValueTest = bool (*)(const Dynamic& v);
    bool holds(const Dynamic& v) const;
    void setValueTest(ValueTest test) noexcept { valueTest_ = test; }

    // Instance member by name, inherited ones included.
    const MemberInfo* findMember(std::string_view name) const;
    // Static member (or constant) of this class itself.
    const MemberInfo* findStatic(std::string_view name) const;
    // Fields and properties in declared order, the parent's first.
    const std::vector<const MemberInfo*>& fieldOrder() const { return tables().fieldOrder; }
    // Members that hold references, inherited ones included.
    const std::vector<const MemberInfo*>& referenceFields() const { return tables().refFields; }
    // Members declared by this class itself (instance, static and constants).
    std::vector<const MemberInfo*> ownMembers() const;

    bool canConstruct() const {
        ensureDefined();
        return static_cast<bool>(ctor_);
    }
    int constructorArity() const {
        ensureDefined();
        return ctorArity_;
    }
    // A new instance, or null when the class has no constructor.
    Dynamic construct(Args args) const;
    // A new instance made without the constructor's work (for record readers), or null.
    Dynamic createEmpty() const;
    // The script value of this class (a ClassObj).
    const Dynamic& classValue() const noexcept { return classValue_; }

    // Building (used by ClassBuilder and registration).
    void setName(std::string_view fullName);
    void setParent(const ClassInfo* parent) noexcept { parent_ = parent; }
    void addInterface(const ClassInfo* interface) { interfaces_.push_back(interface); }
    MemberInfo& addMember(std::string_view name, MemberKind kind);
    bool hasOwnMember(std::string_view name, bool statics) const;
    void setConstructor(std::function<Dynamic(Args)> ctor, int arity);
    void setEmptyFactory(std::function<Dynamic()> factory);
    bool hasEmptyFactory() const {
        ensureDefined();
        return static_cast<bool>(empty_);
    }
    // Called once every member is declared (once per class): from then on the members are
    // found by name.
    void finish();
    // Declares the class without its members: `define` declares them (and then finish() is
    // called) the first time they are needed, on whatever thread needs them first.
    using Definer = void (*)(ClassInfo& info);
    void declare(Definer define);

private:
    // What lookups by name read, inherited members included. Most registered classes are
    // never looked up in a given run, so these are built on a class's first lookup (from
    // its parent's, built first), not at registration.
    struct Tables {
        MemberTable instance;
        MemberTable statics;
        std::vector<const MemberInfo*> fieldOrder;
        std::vector<const MemberInfo*> refFields;
    };
    const Tables& tables() const {
        if (!built_.load(std::memory_order_acquire)) buildTablesOnce();
        return tables_;
    }
    // Builds the tables unless another thread did (nothing before the class is defined).
    void buildTablesOnce() const;
    // Whether the members are declared, declaring them first when the class has a definer
    // (false while they are being declared, when no lookup is answered yet).
    bool ensureDefined() const { return finished_.load(std::memory_order_acquire) || defineOnce(); }
    bool defineOnce() const;
    void buildTables() const;
    // A member declared again later in this class.
    bool replaced(const MemberInfo* m) const;

    std::string fullName_;
    std::string shortName_;
    const ClassInfo* parent_ = nullptr;
    std::vector<const ClassInfo*> interfaces_;
    ValueTest valueTest_ = nullptr;
    std::vector<std::unique_ptr<MemberInfo>> own_;
    std::atomic<bool> finished_{false};
    Definer definer_ = nullptr;
    mutable bool defining_ = false;
    mutable std::atomic<bool> built_{false};
    mutable Tables tables_;
    std::function<Dynamic(Args)> ctor_;
    int ctorArity_ = 0;
    std::function<Dynamic()> empty_;
    Dynamic classValue_;
};

}  // namespace rt
