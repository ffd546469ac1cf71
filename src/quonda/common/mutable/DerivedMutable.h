#pragma once

#include <vector>

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common::mutable_ {

// What every derived value shares: it follows its sources (invalidates itself when one of
// them changes) only while somebody listens to it, so values that nobody observes cost
// nothing and are not kept alive by their sources. The kinds list their sources and
// compute their value; this class does the registering.
class DerivedMutable : public Mutable {
public:
    void addEventListener(const rt::String& type, const rt::Dynamic& listener, int32_t priority = 0) override;
    void removeEventListener(const rt::String& type, const rt::Dynamic& listener) override;
    // The listener registered with the sources: any change of a source invalidates.
    void handleEvent(const rt::Dynamic& event);

protected:
    // The sources in registration order; a required source that is null raises the
    // null-reference error, an optional one that is not a value is left out.
    virtual void sources(std::vector<Mutable*>& out) = 0;

    void follow(Mutable* source);
    void unfollow(Mutable* source);
};

}  // namespace quonda::common::mutable_
