/*
 * Looks a script form up by object identity in a small list and reads it into a tree when it isn't
 * there.
 */
#include "world/info/ParsedScripts.h"

#include <algorithm>

#include "script/Expr.h"
#include "script/TreeReader.h"

namespace world {

namespace {

constexpr size_t kMostForms = 16;

}  // namespace

std::shared_ptr<script::Expr> ParsedScripts::get(const rt::Dynamic& form) {
    const rt::RefObj* key = form.isObject() ? form.asObject() : nullptr;
    if (!key) return script::TreeReader::expr(form);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [key](const Entry& e) { return e.source.asObject() == key; });
    if (it != entries_.end()) return it->expr;
    std::shared_ptr<script::Expr> expr = script::TreeReader::expr(form);
    // Dropping the entries leaves trees already handed out alive, since their callers share
    // ownership. The new form goes in after the clearing and so stays cached.
    if (entries_.size() >= kMostForms) entries_.clear();
    entries_.push_back({form, expr});
    return expr;
}

}  // namespace world
