/*
 * Lets many callers wait for one load: callbacks gather in a list until complete() runs them, and
 * later ones are called at once with the stored asset.
 */
#include "quonda/common/AssetRecord.h"

#include <exception>
#include <vector>

#include "runtime/ArrayObj.h"
#include "runtime/Function.h"

namespace quonda::common {

void AssetRecord::addComplete(const rt::Dynamic& fn) {
    if (!loading) {
        rt::call(fn, {asset});
        return;
    }
    if (!onComplete.as<rt::ArrayObj>()) onComplete = rt::Dynamic(rt::makeArray());
    onComplete.as<rt::ArrayObj>()->items.push_back(fn);
}

void AssetRecord::complete(const rt::Dynamic& loaded) {
    // Both fields are set before any callback runs, so a callback that calls addComplete is
    // answered at once instead of joining a list that is cleared below.
    asset = loaded;
    loading = false;
    const rt::Dynamic waiting = onComplete;
    if (waiting.isNull()) return;
    std::exception_ptr firstError;
    if (auto* list = waiting.as<rt::ArrayObj>()) {
        // A copy: a callback may touch the list while it runs.
        const std::vector<rt::Dynamic> callbacks = list->items;
        for (const rt::Dynamic& fn : callbacks) {
            try {
                rt::call(fn, {loaded});
            } catch (...) {
                if (!firstError) firstError = std::current_exception();
            }
        }
    }
    onComplete = rt::Dynamic();
    if (firstError) std::rethrow_exception(firstError);
}

}  // namespace quonda::common
