#include "quonda/app/FrameCollection.h"

#include "platform/Assets.h"
#include "platform/MainThread.h"
#include "runtime/Collector.h"

namespace quonda::app {

namespace {

// Set and read on the main thread only.
bool loadEnded = false;

}  // namespace

void FrameCollection::afterLoad() {
    QUONDA_MAIN_THREAD();
    loadEnded = true;
}

size_t FrameCollection::betweenFrames() {
    QUONDA_MAIN_THREAD();
    // A load in flight has loader threads at work; its end asks for a collection anyway.
    if (platform::Assets::inFlight() > 0) return 0;
    if (loadEnded) {
        loadEnded = false;
        return rt::Collector::collect();
    }
    return rt::Collector::collectIfNeeded(kCandidates);
}

}  // namespace quonda::app
