#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Dynamic.h"

namespace rt {

class ClassInfo;
class Tracer;

enum class MemberKind : uint8_t { Field, Property, Method, StaticField, StaticMethod, Constant };

// One reflected member. Which callbacks are set depends on the kind.
struct MemberInfo {
    std::string name;
    MemberKind kind = MemberKind::Field;
    bool readable = true;
    bool writable = true;
    int arity = -1;  // methods: fixed argument count, -1 for any
    // A field declared to hold a function value: never listed among the field names.
    bool holdsFunction = false;
    const ClassInfo* owner = nullptr;

    // Stored value of a field (or of a property that has one).
    std::function<Dynamic(RefObj*)> get;
    std::function<void(RefObj*, const Dynamic&)> set;
    // A property's get_/set_ accessors.
    std::function<Dynamic(RefObj*)> getAccessor;
    std::function<void(RefObj*, const Dynamic&)> setAccessor;
    // Methods.
    std::function<Dynamic(RefObj*, Args)> invoke;
    // Statics.
    std::function<Dynamic()> staticGet;
    std::function<void(const Dynamic&)> staticSet;
    std::function<Dynamic(Args)> staticInvoke;
    Dynamic constant;
    // Fields that hold references: reported to the collector (which may also clear them
    // through the same walk).
    std::function<void(RefObj*, Tracer&)> trace;

    bool isStatic() const noexcept { return kind == MemberKind::StaticField || kind == MemberKind::StaticMethod; }
    bool isFieldLike() const noexcept { return kind == MemberKind::Field || kind == MemberKind::Property; }
};

// A registered class: names, parent, constructor, empty-instance factory and member tables.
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
    // True for this class and its subclasses.
    bool isSubclassOf(const ClassInfo* other) const noexcept;

    // Instance member by name, inherited ones included.
    const MemberInfo* findMember(std::string_view name) const;
    // Static member (or constant) of this class itself.
    const MemberInfo* findStatic(std::string_view name) const;
    // Fields and properties in declared order, the parent's first.
    const std::vector<const MemberInfo*>& fieldOrder() const noexcept { return fieldOrder_; }
    // Members that hold references, inherited ones included.
    const std::vector<const MemberInfo*>& referenceFields() const noexcept { return refFields_; }
    // Members declared by this class itself (instance, static and constants).
    std::vector<const MemberInfo*> ownMembers() const;

    bool canConstruct() const noexcept { return static_cast<bool>(ctor_); }
    int constructorArity() const noexcept { return ctorArity_; }
    // A new instance, or null when the class has no constructor.
    Dynamic construct(Args args) const;
    // A new instance made without the constructor's work (for record readers), or null.
    Dynamic createEmpty() const;
    // The script value of this class (a ClassObj).
    const Dynamic& classValue() const noexcept { return classValue_; }

    // Building (used by ClassBuilder and registration).
    void setName(std::string_view fullName);
    void setParent(const ClassInfo* parent) noexcept { parent_ = parent; }
    MemberInfo& addMember(std::string_view name, MemberKind kind);
    bool hasOwnMember(std::string_view name, bool statics) const;
    void setConstructor(std::function<Dynamic(Args)> ctor, int arity);
    void setEmptyFactory(std::function<Dynamic()> factory);
    bool hasEmptyFactory() const noexcept { return static_cast<bool>(empty_); }
    // Builds the lookup tables once every member is declared.
    void finish();

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    using Table = std::unordered_map<std::string, const MemberInfo*, NameHash, std::equal_to<>>;

    std::string fullName_;
    std::string shortName_;
    const ClassInfo* parent_ = nullptr;
    std::vector<std::unique_ptr<MemberInfo>> own_;
    Table instance_;
    Table statics_;
    std::vector<const MemberInfo*> fieldOrder_;
    std::vector<const MemberInfo*> refFields_;
    std::function<Dynamic(Args)> ctor_;
    int ctorArity_ = 0;
    std::function<Dynamic()> empty_;
    Dynamic classValue_;
};

}  // namespace rt
