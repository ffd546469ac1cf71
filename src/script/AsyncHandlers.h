#pragma once

#include <memory>
#include <vector>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "script/AsyncInterp.h"

namespace script {

// The continuations of AsyncInterp: each remembers how far its block or loop has got and
// performs one step per handleNext, returning SKeep while it is not finished.

class BlockHandler : public rt::RefObj {
    RT_CLASS(BlockHandler)
public:
    BlockHandler(std::vector<const Node*> exprs, rt::Ref<AsyncInterp> parent);
    int32_t i = 0;
    int32_t old = 0;
    rt::Ref<AsyncInterp> parent;
    rt::Dynamic handleNext();
    rt::Dynamic getExprs() const;
    void setExprs(const rt::Dynamic& list);

private:
    std::vector<const Node*> exprs_;
    std::vector<std::shared_ptr<NodeTree>> trees_;  // trees the statements came from
};

class WhileHandler : public rt::RefObj {
    RT_CLASS(WhileHandler)
public:
    WhileHandler(const Node* econd, const Node* e, rt::Ref<AsyncInterp> parent);
    int32_t old = 0;
    rt::Ref<AsyncInterp> parent;
    rt::Dynamic handleNext();
    rt::Dynamic getCond() const;
    void setCond(const rt::Dynamic& tree);
    rt::Dynamic getBody() const;
    void setBody(const rt::Dynamic& tree);

private:
    const Node* econd_;
    const Node* e_;
    std::vector<std::shared_ptr<NodeTree>> trees_;
};

class ForHandler : public rt::RefObj {
    RT_CLASS(ForHandler)
public:
    // Evaluates the iterable and makes its iterator at once.
    ForHandler(Name n, const Node* source, const Node* e, rt::Ref<AsyncInterp> parent);
    int32_t old = 0;
    rt::Dynamic it;
    rt::Ref<AsyncInterp> parent;
    rt::Dynamic handleNext();
    rt::String getName() const;
    void setName(const rt::String& name);
    rt::Dynamic getBody() const;
    void setBody(const rt::Dynamic& tree);

private:
    Name n_;
    const Node* e_;
    std::vector<std::shared_ptr<NodeTree>> trees_;
};

}  // namespace script
