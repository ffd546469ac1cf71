#pragma once

namespace script {

// Registers the interpreter's script-visible classes (script.Interp, script.Cell,
// script.SafeReflect, the asynchronous interpreter and its continuations) together with the
// runtime classes the interpreter hands to scripts (range iterators). Safe to call again.
[[gnu::cold]] void registerInterpClasses();

}  // namespace script
