#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace rt {

class RefObj;

// A check for tests of the walk the collector relies on. From a set of roots it follows what
// every object reports (each reflected field on its own, then traverse) and compares, for each
// object reached, its count with the references to it that were reported.
//
// Reported more often than counted: the collector would subtract a reference that does not
// exist and could free the object while native code holds it. Almost always one reference
// told twice, by a reflected field and again by traverse, which is also looked for holder by
// holder: an object held from outside hides the surplus from the counts, and a holder may
// keep one object in a field and again in a slot of its own, which is sound.
// Counted more often than reported: a holder outside the walk (a local, a native owner) or a
// counted reference nothing reports, which only leaks cycles through it.
class ReferenceAudit {
public:
    explicit ReferenceAudit(const std::vector<const RefObj*>& roots);

    // Objects the walk reached, the roots among them.
    size_t size() const { return order_.size(); }
    // The references to o that the walk found.
    int64_t reported(const RefObj* o) const;
    // o's count less the references to it the walk found: what holds it from outside.
    int64_t unreported(const RefObj* o) const;
    // One line per object reported more often than it is counted, with every report of it.
    std::vector<std::string> overReported() const;
    // One line per reflected field whose reference the holder's traverse reports again (found
    // by emptying the field for a moment: the walk here changes the objects and restores them).
    const std::vector<std::string>& toldTwice() const { return toldTwice_; }

private:
    struct Report {
        const RefObj* from;
        std::string through;  // a field's name, or "traverse"
    };
    class Walk;

    std::vector<const RefObj*> order_;
    std::unordered_map<const RefObj*, std::vector<Report>> reports_;
    std::vector<std::string> toldTwice_;
};

}  // namespace rt
