#include "runtime/ReferenceAudit.h"

#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "runtime/ClassInfo.h"
#include "runtime/MemberInfo.h"
#include "runtime/RefObj.h"
#include "runtime/Tracer.h"

namespace rt {

namespace {

std::string auditedName(const RefObj* o) {
    if (const ClassInfo* ci = o->classInfo()) return ci->fullName();
    return typeid(*o).name();
}

// Counts the reports of one object.
class CountOf final : public Tracer {
public:
    explicit CountOf(const RefObj* target) : target_(target) {}
    int count = 0;

protected:
    void visit(RefObj* o) override { count += o == target_; }

private:
    const RefObj* target_;
};

// Whether the holder's traverse reports the very reference its field holds: with the field
// emptied for a moment, traverse reports the object once less. A holder may keep the object
// a second time in a slot of its own, which is no double.
bool traverseTellsField(RefObj* holder, const MemberInfo& field, const RefObj* target) {
    if (field.kind != MemberKind::Field || !field.get || !field.set) return false;
    const Dynamic kept = field.get(holder);
    if (kept.asObject() != target) return false;
    CountOf before(target), after(target);
    holder->traverse(before);
    field.set(holder, Dynamic());
    holder->traverse(after);
    field.set(holder, kept);
    return after.count < before.count;
}

}  // namespace

// Records each reference an object reports under the name of what reported it, and queues
// the objects not seen before.
class ReferenceAudit::Walk final : public Tracer {
public:
    explicit Walk(ReferenceAudit& audit) : audit_(audit) {}

    void enter(const RefObj* o) {
        if (seen_.insert(o).second) audit_.order_.push_back(o);
    }
    void report(const RefObj* from) {
        from_ = from;
        fieldTargets_.clear();
        suspects_.clear();
        field_ = nullptr;
        RefObj* o = const_cast<RefObj*>(from);
        if (const ClassInfo* ci = o->classInfo())
            for (const MemberInfo* m : ci->referenceFields()) {
                field_ = m;
                m->trace(o, *this);
            }
        field_ = nullptr;
        o->traverse(*this);
        for (const auto& [m, target] : suspects_)
            if (traverseTellsField(o, *m, target))
                audit_.toldTwice_.push_back(auditedName(from) + "." + m->name + ", told again by its traverse");
    }

protected:
    void visit(RefObj* o) override {
        audit_.reports_[o].push_back({from_, field_ ? field_->name : std::string("traverse")});
        if (field_) {
            fieldTargets_.emplace(o, field_);
        } else if (auto f = fieldTargets_.find(o); f != fieldTargets_.end()) {
            suspects_.emplace_back(f->second, o);
            fieldTargets_.erase(f);
        }
        enter(o);
    }

private:
    ReferenceAudit& audit_;
    std::unordered_set<const RefObj*> seen_;
    const RefObj* from_ = nullptr;
    const MemberInfo* field_ = nullptr;                                  // the field being traced; null in traverse
    std::unordered_map<const RefObj*, const MemberInfo*> fieldTargets_;  // what the holder's fields name
    std::vector<std::pair<const MemberInfo*, const RefObj*>> suspects_;  // also named by its traverse
};

ReferenceAudit::ReferenceAudit(const std::vector<const RefObj*>& roots) {
    Walk walk(*this);
    for (const RefObj* r : roots)
        if (r) walk.enter(r);
    for (size_t i = 0; i < order_.size(); ++i) walk.report(order_[i]);
}

int64_t ReferenceAudit::reported(const RefObj* o) const {
    auto at = reports_.find(o);
    return at == reports_.end() ? 0 : static_cast<int64_t>(at->second.size());
}

int64_t ReferenceAudit::unreported(const RefObj* o) const {
    return static_cast<int64_t>(o->refCount()) - reported(o);
}

std::vector<std::string> ReferenceAudit::overReported() const {
    std::vector<std::string> out;
    for (const RefObj* o : order_) {
        if (unreported(o) >= 0) continue;
        std::string line = auditedName(o) + ": count " + std::to_string(o->refCount()) + ", reported by";
        for (const Report& r : reports_.at(o)) line += " " + auditedName(r.from) + "." + r.through;
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace rt
