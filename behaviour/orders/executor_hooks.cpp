#include "behaviour/orders/executor_hooks.h"

namespace korv {
namespace {
TOrderExecutorHooks default_hooks;
TOrderExecutorHooks* hooks = &default_hooks;
} // namespace

TOrderExecutorHooks& OrderExecutorHooks() { return *hooks; }
void SetOrderExecutorHooks(TOrderExecutorHooks* h) { hooks = h != nullptr ? h : &default_hooks; }

} // namespace korv
