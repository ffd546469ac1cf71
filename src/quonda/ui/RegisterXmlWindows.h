#pragma once

namespace quonda::ui {

// Registers the XML window, its elements and the dialogue windows by name; part of the folder's
// registration.
[[gnu::cold]] void registerXmlWindows();

}  // namespace quonda::ui
