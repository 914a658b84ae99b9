#pragma once
// A developer dialog made once and kept: freeing it frees the controls it made as well.
#include <cstddef>

namespace korv {

template <class T>
void FreeOwnedDialog(T*& dialog) {
    if (!dialog) return;
    T* d = dialog;
    dialog = nullptr;
    for (size_t i = d->Children.size(); i-- > 0;) d->Children[i]->Destroy();
    d->Destroy();
}

} // namespace korv
