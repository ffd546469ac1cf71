#pragma once

#include <ostream>
#include <vector>

namespace rt {
class ClassInfo;
}

namespace tool {

// Prints the script-visible API: every registered class sorted by full name, as
// "class <name>[ extends <parent>]", then its own members sorted by name, one per line:
// two spaces, the kind, the name and, for fields and properties, their access (r, w, rw).
class ApiPrinter {
public:
    explicit ApiPrinter(std::ostream& out) : out_(out) {}
    void print(const std::vector<const rt::ClassInfo*>& classes);
    void printClass(const rt::ClassInfo& c);

private:
    std::ostream& out_;
};

}  // namespace tool
