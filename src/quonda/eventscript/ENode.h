#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/NativeIterator.h"
#include "runtime/String.h"

namespace quonda::eventscript {

class XmlPath;

// Turns an iterator of element nodes into XmlPath views with one folder. `iterator` may be
// any iterator value, a script's own object with hasNext and next too. `onStart`, when set, runs
// once, at the first next and before its item is taken; asking hasNext never runs it.
class ENode : public rt::RefObj, public rt::NativeIterator {
    RT_CLASS(ENode)
public:
    rt::Dynamic iterator;
    rt::String path;
    rt::Dynamic onStart;

    ENode(rt::Dynamic iterator, rt::String path, rt::Dynamic onStart);

    bool hasNext() override;
    // Never null: an item that is no node gives a view without a node.
    rt::Ref<XmlPath> next();
    rt::Dynamic nextValue() override;
};

}  // namespace quonda::eventscript
