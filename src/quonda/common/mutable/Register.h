#pragma once

// The folder is named after its package, "mutable", but that word is a C++ keyword, so
// its namespace is quonda::common::mutable_.
namespace quonda::common::mutable_ {

// Registers the observable values for creation and access by name. Safe to call more than
// once.
[[gnu::cold]] void registerClasses();

}  // namespace quonda::common::mutable_
