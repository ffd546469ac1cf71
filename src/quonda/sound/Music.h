#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda {
class IXml;
}

namespace quonda::sound {

// A music definition read from a data file. For now it keeps its (merged) XML view; the
// tracks and cross-fades come with the sound manager.
class Music : public rt::RefObj {
    RT_CLASS(Music)
public:
    rt::Ref<IXml> xml;
    rt::String id;

    explicit Music(rt::Ref<IXml> xml);

    // Id -> Music; null until the first definition.
    static rt::Dynamic& music;

    static rt::Ref<Music> get(const rt::String& id);
    // Stores the definition under its "id"; a repeated id is reported unless the element
    // extends that same id.
    static void load(const rt::Ref<IXml>& xml);
};

}  // namespace quonda::sound
