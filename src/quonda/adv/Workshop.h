#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quonda::adv {

// How the mod list reaches the store's workshop: item creation and update, each answered
// through respond(kind, result, item) once per step ("create_item", "edit_item"). A
// successful creation goes on by itself with an update of the new item, as the store
// client does. The one in use without a store answers every request with result 3 ("No
// Store Connection"); tests put their own.
class Workshop {
public:
    struct Item {
        std::string title;  // empty on an update: left as it is
        std::string description;
        std::string folder;
        std::string preview;
        std::string notes;
        std::vector<std::string> tags;
    };
    using Respond = std::function<void(const std::string& kind, int32_t result, uint64_t item)>;

    virtual ~Workshop() = default;
    virtual void createItem(const Item& item, const Respond& respond);
    virtual void updateItem(uint64_t id, const Item& item, const Respond& respond);

    // The workshop in use; never null.
    static std::shared_ptr<Workshop>& current();
};

}  // namespace quonda::adv
