/*
 * Defines the global element list, empty until elements are added.
 */
#include "world/map/envelement.h"

namespace korv {

tenvelement* EnvElements[kMaxEnvElements] = {};
int32_t EnvElementCount = 0;

} // namespace korv
