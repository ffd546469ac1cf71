/*
 * Provides the default workshop, which answers each request at once, inside the call, with a
 * failure code and item 0. Assigning to current() replaces it.
 */
#include "quonda/adv/Workshop.h"

namespace quonda::adv {

namespace {
constexpr int32_t kNoStoreConnection = 3;
}

void Workshop::createItem(const Item&, const Respond& respond) {
    respond("create_item", kNoStoreConnection, 0);
}

void Workshop::updateItem(uint64_t, const Item&, const Respond& respond) {
    respond("edit_item", kNoStoreConnection, 0);
}

std::shared_ptr<Workshop>& Workshop::current() {
    static std::shared_ptr<Workshop> workshop = std::make_shared<Workshop>();
    return workshop;
}

}  // namespace quonda::adv
