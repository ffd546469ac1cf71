#pragma once

// Internal to the parser's sources: node making and the nesting guard.

#include "script/Parser.h"

namespace script {

template <class T>
std::shared_ptr<T> Parser::node(int32_t pmin, int32_t pmax) {
    std::shared_ptr<T> n = pool_.make<T>();
    n->pmin = pmin;
    n->pmax = pmax;
    n->origin = originPtr_;
    n->line = line;
    return n;
}

template <class T>
std::shared_ptr<T> Parser::node(int32_t pmin) {
    return node<T>(pmin, tokenMax);
}

template <class T>
std::shared_ptr<T> Parser::node() {
    return node<T>(tokenMin, tokenMax);
}

// Counts one level of nesting for as long as it lives.
class Parser::NestingGuard {
public:
    explicit NestingGuard(Parser& p) : p_(p) { p_.enterNesting(); }
    ~NestingGuard() { p_.leaveNesting(); }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    Parser& p_;
};

}  // namespace script
