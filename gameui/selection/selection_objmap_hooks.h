#pragma once
// What the selection answers to the world model, layered over a lower hook
// class: a destroyed object lets go of the selection (a leader gives way, a
// single selection never outlives its object), and the end of an active
// object ends the pending order.
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"

namespace korv {

template <typename Base> class TSelectionObjMapHooksOver : public Base {
public:
    void ObjectDestroyed(const tjednotka* o) override {
        Base::ObjectDestroyed(o);
        ForgetDestroyedObject(const_cast<tjednotka*>(o)); // the record is still whole while it is destroyed
    }
    void ResetOrderMode() override {
        Base::ResetOrderMode();
        EndPendingOrder();
    }
};

} // namespace korv
