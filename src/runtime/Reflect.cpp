/*
 * Resolves script members by name at run time: reads, writes, tests, lists and calls them, and
 * creates instances from class values. A lookup first asks an object for its class record. Only an
 * object without one is told apart by its value kind, as an anonymous object or a class value.
 * Reads and calls can then turn to the built-in table of a string or object. Calls try the direct
 * routes first and read the member as a value only when those fail. Nothing is cached here, so
 * each operation looks its name up again.
 */
#include "runtime/Reflect.h"

#include "runtime/AnonObj.h"
#include "runtime/BoundBuiltin.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassObj.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace rt {

namespace {

// Strings are answered before the object test because their table comes from stringMembers, not
// from an object's builtins. The result is null for values that are neither, and for objects that
// keep the default builtins, so callers test it.
const BuiltinTable* builtinsOf(const Dynamic& o) {
    if (o.isString()) return &stringMembers();
    if (RefObj* p = o.asObject()) return p->builtins();
    return nullptr;
}

Dynamic readBuiltin(const Dynamic& o, const BuiltinMember* m) {
    // A field member is computed now by running its function without arguments; any other is bound
    // to o and runs only when called.
    if (m->isField) return m->fn(o, Args());
    return Dynamic(make<BoundBuiltin>(o, m));
}

// Both o and p name the same object: p serves the accessors, while o is what a bound method keeps
// as its receiver.
Dynamic readInstance(const Dynamic& o, RefObj* p, const ClassInfo* ci, std::string_view name, bool withAccessors) {
    const MemberInfo* m = ci->findMember(name);
    if (!m) return Dynamic();
    switch (m->kind) {
    // A field without a stored reader reads as null, as the interpreter reads it.
    case MemberKind::Field: return m->get ? m->get(p) : Dynamic();
    case MemberKind::Property:
        if (withAccessors) return m->getAccessor(p);
        return m->get ? m->get(p) : Dynamic();
    case MemberKind::Method: return Dynamic(make<BoundMember>(o, m));
    default: return Dynamic();
    }
}

Dynamic readStatic(const ClassInfo* ci, std::string_view name) {
    const MemberInfo* m = ci->findStatic(name);
    if (!m) return Dynamic();
    switch (m->kind) {
    case MemberKind::StaticField: return m->staticGet();
    // A static method has no receiver, so it is bound to null.
    case MemberKind::StaticMethod: return Dynamic(make<BoundMember>(Dynamic(), m));
    default: return Dynamic();  // constants are listed, not readable
    }
}

void writeInstance(RefObj* p, const ClassInfo* ci, std::string_view name, const Dynamic& value, bool withAccessors) {
    const MemberInfo* m = ci->findMember(name);
    // The lines below use m unchecked, so they rely on invalidField throwing.
    if (!m || m->kind == MemberKind::Method) invalidField(name);
    if (m->kind == MemberKind::Property && withAccessors) {
        // Without a setter the write is dropped here and does not fall through to the stored
        // value.
        if (m->setAccessor) m->setAccessor(p, value);
        return;
    }
    // A read-only field, or a property without a stored value, keeps what it has.
    if (m->set) m->set(p, value);
}

}  // namespace

Dynamic readMember(const Dynamic& o, std::string_view name, bool withAccessors) {
    if (o.isNull()) return Dynamic();
    if (RefObj* p = o.asObject()) {
        // The class record's answer is final: a name it lacks reads as null, and the built-in
        // table is not tried.
        if (const ClassInfo* ci = p->classInfo()) return readInstance(o, p, ci, name, withAccessors);
        switch (p->valueKind()) {
        case ValueKind::Anon: return static_cast<AnonObj*>(p)->get(name);
        case ValueKind::Class: return readStatic(static_cast<ClassObj*>(p)->info(), name);
        // Arrays, maps and other kinds go on to the built-in table below.
        default: break;
        }
    }
    if (const BuiltinTable* t = builtinsOf(o))
        if (const BuiltinMember* m = t->find(name)) return readBuiltin(o, m);
    return Dynamic();
}

void writeMember(const Dynamic& o, std::string_view name, const Dynamic& value, bool withAccessors) {
    RefObj* p = o.asObject();
    if (!p) return;
    if (const ClassInfo* ci = p->classInfo()) return writeInstance(p, ci, name, value, withAccessors);
    switch (p->valueKind()) {
    case ValueKind::Anon: static_cast<AnonObj*>(p)->set(name, value); return;
    case ValueKind::Class: {
        const MemberInfo* m = static_cast<ClassObj*>(p)->info()->findStatic(name);
        if (m && m->kind == MemberKind::StaticField && m->staticSet) m->staticSet(value);
        return;
    }
    default: return;
    }
}

bool hasMember(const Dynamic& o, std::string_view name) {
    RefObj* p = o.asObject();
    // An instance of a registered class gives false even for a field it has; hasReadableMember
    // covers those.
    if (!p || p->classInfo()) return false;
    switch (p->valueKind()) {
    case ValueKind::Anon: return static_cast<AnonObj*>(p)->has(name);
    case ValueKind::Class: {
        const MemberInfo* m = static_cast<ClassObj*>(p)->info()->findStatic(name);
        return m && m->readable;
    }
    default: return false;
    }
}

bool hasReadableMember(const Dynamic& o, std::string_view name) {
    const RefObj* p = o.asObject();
    if (const ClassInfo* c = p ? p->classInfo() : nullptr) {
        const MemberInfo* m = c->findMember(name);
        return m && m->readable;
    }
    return hasMember(o, name);
}

Ref<ArrayObj> fieldNames(const Dynamic& o) {
    auto out = makeArray();
    RefObj* p = o.asObject();
    if (!p) return out;
    if (const ClassInfo* ci = p->classInfo()) {
        for (const MemberInfo* m : ci->fieldOrder()) {
            // A field not marked as holding a function is still read, so the list can vary with
            // state: a field that holds a function at this moment is left out.
            if (m->holdsFunction || (m->get && isFunctionValue(m->get(p)))) continue;
            out->items.emplace_back(String(m->name));
        }
    } else if (p->valueKind() == ValueKind::Anon) {
        // No such filter here: an anonymous object's function-valued fields are listed too.
        for (const auto& f : static_cast<AnonObj*>(p)->fields()) out->items.emplace_back(f.first);
    }
    return out;
}

Dynamic callMethod(const Dynamic& o, std::string_view name, Args args) {
    if (o.isNull()) nullObjectReference();
    if (RefObj* p = o.asObject()) {
        if (const ClassInfo* ci = p->classInfo()) {
            const MemberInfo* m = ci->findMember(name);
            if (m && m->kind == MemberKind::Method) {
                Dynamic keep = o;  // the method may drop the caller's last reference
                return m->invoke(p, args);
            }
        } else if (p->valueKind() == ValueKind::Class) {
            const MemberInfo* m = static_cast<ClassObj*>(p)->info()->findStatic(name);
            if (m && m->kind == MemberKind::StaticMethod) return m->staticInvoke(args);
        }
    }
    if (const BuiltinTable* t = builtinsOf(o)) {
        // A built-in field is passed over, so the last line reads its value and calls that.
        if (const BuiltinMember* m = t->find(name); m && !m->isField) {
            Dynamic keep = o;
            return m->fn(keep, args);
        }
    }
    // Reached, for example, when name is an instance's field holding a function: findMember finds
    // no Method, so the field is read and its value called. A missing name reads as null, and
    // calling that throws.
    return call(readMember(o, name, true), args);
}

Dynamic callFunction(const Dynamic& o, const Dynamic& f, Args args) {
    if (f.isString()) {
        // Tested before callMethod, which would report a null o with a different error.
        if (o.isNull()) invalidObject();
        return callMethod(o, f.stringView(), args);
    }
    return call(f, args);
}

bool isMapValue(const Dynamic& v) {
    RefObj* p = v.asObject();
    return p && p->valueKind() == ValueKind::Map;
}

bool isArrayValue(const Dynamic& v) {
    RefObj* p = v.asObject();
    return p && p->valueKind() == ValueKind::Array;
}

bool isClassValue(const Dynamic& v) {
    RefObj* p = v.asObject();
    return p && p->valueKind() == ValueKind::Class;
}

bool isFunctionValue(const Dynamic& v) {
    return v.as<Function>() != nullptr;
}

const ClassInfo* classInfoOf(const Dynamic& c) {
    auto* co = c.as<ClassObj>();
    return co ? co->info() : nullptr;
}

Dynamic createInstance(const ClassInfo* c, Args args) {
    // The null test also serves the overload below, where classInfoOf gives null for a value that
    // is no class.
    return c ? c->construct(args) : Dynamic();
}

Dynamic createInstance(const Dynamic& c, Args args) {
    return createInstance(classInfoOf(c), args);
}

Dynamic createEmptyInstance(const ClassInfo* c) {
    return c ? c->createEmpty() : Dynamic();
}

Dynamic createEmptyInstance(const Dynamic& c) {
    return createEmptyInstance(classInfoOf(c));
}

Dynamic classOf(const Dynamic& o) {
    RefObj* p = o.asObject();
    if (!p) return Dynamic();
    const ClassInfo* ci = p->classInfo();
    return ci ? ci->classValue() : Dynamic();
}

String className(const Dynamic& c) {
    const ClassInfo* ci = classInfoOf(c);
    return ci ? String(ci->fullName()) : String();
}

}  // namespace rt
