#pragma once

#include <string_view>

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"
#include "runtime/StringMap.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"

namespace quonda::ui {

// A script variable set for one scope of a layout's building and set back to its earlier
// value (null when it had none) when the scope ends, also when the scope ends by an error.
class ScopedVar {
public:
    ScopedVar(rt::Ref<rt::StringMap> vars, std::string_view name, rt::Dynamic value)
        : vars_(std::move(vars)), name_(name) {
        if (!vars_) return;
        old_ = vars_->get(name_);
        vars_->set(name_, std::move(value));
    }
    ~ScopedVar() {
        if (vars_) vars_->set(name_, std::move(old_));
    }
    ScopedVar(const ScopedVar&) = delete;
    ScopedVar& operator=(const ScopedVar&) = delete;

private:
    rt::Ref<rt::StringMap> vars_;
    rt::String name_;
    rt::Dynamic old_;
};

// The same for a script local, which scripts read from a box (a cell) holding the value.
class ScopedLocal {
public:
    ScopedLocal(rt::Ref<script::Locals> locals, std::string_view name, rt::Dynamic value)
        : locals_(std::move(locals)), name_(script::Names::intern(name)) {
        if (!locals_) return;
        if (script::Locals::Entry* e = locals_->find(name_)) old_ = e->value;
        locals_->put(name_, rt::Dynamic(rt::make<script::Cell>(std::move(value))));
    }
    ~ScopedLocal() {
        if (locals_) locals_->put(name_, std::move(old_));
    }
    ScopedLocal(const ScopedLocal&) = delete;
    ScopedLocal& operator=(const ScopedLocal&) = delete;

private:
    rt::Ref<script::Locals> locals_;
    script::Name name_;
    rt::Dynamic old_;
};

}  // namespace quonda::ui
