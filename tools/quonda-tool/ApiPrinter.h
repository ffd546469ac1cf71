#pragma once

#include <ostream>
#include <vector>

namespace rt {
class ClassInfo;
class EnumInfo;
}  // namespace rt

namespace tool {

// Prints the script-visible API: every registered class sorted by full name, as
// "class <name>[ extends <parent>]", then its own members sorted by name, one per line:
// two spaces, the kind, the name and, for fields and properties, their access (r, w, rw).
// Enums sort among the classes by full name: "enum <name>", then "  case <Name>" for each
// constructor in declared order.
class ApiPrinter {
public:
    explicit ApiPrinter(std::ostream& out) : out_(out) {}
    void print(const std::vector<const rt::ClassInfo*>& classes);
    void print(const std::vector<const rt::ClassInfo*>& classes, const std::vector<const rt::EnumInfo*>& enums);
    void printClass(const rt::ClassInfo& c);
    void printEnum(const rt::EnumInfo& e);

private:
    std::ostream& out_;
};

}  // namespace tool
