/*
 * Writes a sorted text listing of classes and enums to the given stream. print merges both kinds
 * into one list ordered by name and passes each entry to printClass or printEnum, which can also
 * be called alone.
 */
#include "ApiPrinter.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "runtime/ClassInfo.h"
#include "runtime/EnumInfo.h"

namespace tool {

namespace {

// Constants are listed too, so that a modder sees every name; they have no access letters
// since they cannot be read or written by name.
const char* kindName(rt::MemberKind k) {
    switch (k) {
    case rt::MemberKind::Field: return "field";
    case rt::MemberKind::Property: return "property";
    case rt::MemberKind::Method: return "method";
    case rt::MemberKind::StaticField: return "static-field";
    case rt::MemberKind::StaticMethod: return "static-method";
    case rt::MemberKind::Constant: return "constant";
    }
    // A kind without a word here gives null, which makes printClass leave the member out.
    return nullptr;
}

bool hasAccess(rt::MemberKind k) {
    return k == rt::MemberKind::Field || k == rt::MemberKind::Property || k == rt::MemberKind::StaticField;
}

std::string access(const rt::MemberInfo& m) {
    std::string a;
    if (m.readable) a += "r";
    if (m.writable) a += "w";
    return a;
}

}  // namespace

void ApiPrinter::print(const std::vector<const rt::ClassInfo*>& classes) {
    print(classes, {});
}

void ApiPrinter::print(const std::vector<const rt::ClassInfo*>& classes,
                       const std::vector<const rt::EnumInfo*>& enums) {
    // Exactly one of cls and enm is set. The name is borrowed by pointer, so the class and enum
    // objects must outlive the listing.
    struct Entry {
        const std::string* name;
        const rt::ClassInfo* cls;
        const rt::EnumInfo* enm;
    };
    std::vector<Entry> sorted;
    for (const rt::ClassInfo* c : classes) sorted.push_back(Entry{&c->fullName(), c, nullptr});
    for (const rt::EnumInfo* e : enums) sorted.push_back(Entry{&e->fullName(), nullptr, e});
    // The order is by byte value, so capitals come before small letters. Being stable, the sort
    // keeps a class ahead of an enum of the same name, because classes were added first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return *a.name < *b.name; });
    for (const Entry& e : sorted) {
        if (e.cls) printClass(*e.cls);
        if (e.enm) printEnum(*e.enm);
    }
}

void ApiPrinter::printEnum(const rt::EnumInfo& e) {
    out_ << "enum " << e.fullName() << "\n";
    for (const rt::EnumConstructor& c : e.constructors()) out_ << "  case " << c.name << "\n";
}

void ApiPrinter::printClass(const rt::ClassInfo& c) {
    out_ << "class " << c.fullName();
    if (c.parent()) out_ << " extends " << c.parent()->fullName();
    out_ << "\n";
    // Sorting works on a local list, so the class's own order is left alone. Inherited members are
    // not repeated under a subclass.
    std::vector<const rt::MemberInfo*> members = c.ownMembers();
    std::sort(members.begin(), members.end(), [](const rt::MemberInfo* a, const rt::MemberInfo* b) {
        // The kind breaks ties between members that share a name, which keeps the output the same
        // from run to run.
        return std::tie(a->name, a->kind) < std::tie(b->name, b->kind);
    });
    for (const rt::MemberInfo* m : members) {
        const char* kind = kindName(m->kind);
        if (!kind) continue;
        out_ << "  " << kind << " " << m->name;
        if (hasAccess(m->kind)) out_ << " " << access(*m);
        out_ << "\n";
    }
}

}  // namespace tool
