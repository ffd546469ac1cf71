#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

// What the four cache records of Assets share: the asset once loaded (null while loading
// and after a failure), the callbacks waiting for it, and whether the load still runs.
// Each record kind names the asset field and the completion method after its asset.
class AssetRecord : public rt::RefObj {
public:
    rt::Dynamic asset;
    rt::Dynamic onComplete;  // array of waiting callbacks, or null
    bool loading = true;

    // Calls fn(asset) at once when the load has ended; otherwise fn waits in onComplete.
    void addComplete(const rt::Dynamic& fn);
    // Ends the load: keeps the asset and calls the waiting callbacks in request order. A
    // callback that raises does not stop the others; the first error goes on afterwards.
    void complete(const rt::Dynamic& loaded);

protected:
    AssetRecord() = default;
};

}  // namespace quonda::common
