#pragma once

#include "runtime/RefObj.h"
#include "runtime/String.h"

namespace rt {

class ClassInfo;

// The script value of a registered class: its static members are its members, and it
// creates instances. One per class, so identity is class identity.
class ClassObj final : public RefObj {
public:
    explicit ClassObj(const ClassInfo* info) noexcept : info_(info) {}
    const ClassInfo* info() const noexcept { return info_; }
    String scriptText() const override;
    ValueKind valueKind() const override { return ValueKind::Class; }

private:
    const ClassInfo* info_;
};

}  // namespace rt
