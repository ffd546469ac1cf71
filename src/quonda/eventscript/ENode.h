#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda {

class XmlPath;

// Turns an iterator of element nodes into XmlPath views with one folder. `iterator` is
// called by name, so any object with hasNext and next serves. `onStart`, when set, runs
// once, at the first next and before its item is taken; asking hasNext never runs it.
class ENode : public rt::RefObj {
    RT_CLASS(ENode)
public:
    rt::Dynamic iterator;
    rt::String path;
    rt::Dynamic onStart;

    ENode(rt::Dynamic iterator, rt::String path, rt::Dynamic onStart);

    bool hasNext();
    // Never null: an item that is no node gives a view without a node.
    rt::Ref<XmlPath> next();
};

}  // namespace quonda
