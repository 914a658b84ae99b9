#pragma once
// The linker: resolves every recorded use through the scope tree, checks it
// against what it names and writes the final instruction over its placeholder.
namespace korv {

// Resolves and links every use in recording order; the first failure raises
// the link error.
void link_program();

} // namespace korv
