#include "ApiPrinter.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "runtime/ClassInfo.h"

namespace tool {

namespace {

// Constants are listed for enumeration only and have no line of their own.
const char* kindName(rt::MemberKind k) {
    switch (k) {
    case rt::MemberKind::Field: return "field";
    case rt::MemberKind::Property: return "property";
    case rt::MemberKind::Method: return "method";
    case rt::MemberKind::StaticField: return "static-field";
    case rt::MemberKind::StaticMethod: return "static-method";
    case rt::MemberKind::Constant: return nullptr;
    }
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
    std::vector<const rt::ClassInfo*> sorted = classes;
    std::sort(sorted.begin(), sorted.end(),
              [](const rt::ClassInfo* a, const rt::ClassInfo* b) { return a->fullName() < b->fullName(); });
    for (const rt::ClassInfo* c : sorted) printClass(*c);
}

void ApiPrinter::printClass(const rt::ClassInfo& c) {
    out_ << "class " << c.fullName();
    if (c.parent()) out_ << " extends " << c.parent()->fullName();
    out_ << "\n";
    std::vector<const rt::MemberInfo*> members = c.ownMembers();
    std::sort(members.begin(), members.end(), [](const rt::MemberInfo* a, const rt::MemberInfo* b) {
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
