#pragma once

#include "quonda/eventscript/IXml.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"

namespace world {

// A definition read from a data element, and the registry of every definition by kind and
// id. Building a definition takes two steps, since the most derived init must run on a
// complete object: the constructor stores id, kind and view; build (through create) runs
// init and then the element's infoInit scripts. Main thread only.
class BaseInfo : public rt::RefObj {
    RT_CLASS(BaseInfo)
public:
    rt::String id;
    rt::Ref<quonda::eventscript::IXml> xml;
    rt::String type;
    rt::Dynamic params;  // an anonymous object scripts store what they like in

    BaseInfo(rt::String id, rt::String type, rt::Ref<quonda::eventscript::IXml> xml);

    // Reads the element into the fields; the base reads nothing.
    virtual void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);

    // Constructs a definition and builds it.
    template <class T, class... A>
    static rt::Ref<T> create(A&&... args) {
        rt::Ref<T> info = rt::make<T>(std::forward<A>(args)...);
        info->build();
        return info;
    }

    // ---- the registry -----------------------------------------------------------------
    static rt::Ref<rt::StringMap>& map;  // kind -> (id -> definition); null until first needed

    static rt::Ref<rt::StringMap> getInfo(const rt::String& kind, bool create);
    static void loadInfo(const rt::Ref<BaseInfo>& info);
    // get reports a missing definition ("No <kind> found: <id>"); find looks up quietly.
    static rt::Ref<BaseInfo> get(const rt::String& kind, const rt::String& id);
    static rt::Ref<BaseInfo> find(const rt::String& kind, const rt::String& id);
    static bool exists(const rt::String& kind, const rt::String& id);
    static void reset();

    // A typed lookup: get, then the cast (a definition of another class is a cast error).
    template <class T>
    static rt::Ref<T> getAs(const rt::String& kind, const rt::String& id) {
        rt::Ref<BaseInfo> info = get(kind, id);
        if (!info) return nullptr;
        auto* t = dynamic_cast<T*>(info.get());
        if (!t) castFailed();
        return rt::Ref<T>(t);
    }

protected:
    // Params, the script locals, init, then the infoInit scripts from last to first.
    void build();

private:
    [[noreturn]] static void castFailed();
};

}  // namespace world
