/*
 * Call only from inside a catch handler: the bare rethrow terminates the program when no exception
 * is active.
 */
#include "platform/error.h"

#include <exception>

namespace korv {

void RaiseWithHeading(const std::string& heading) {
    try {
        throw;
    } catch (const std::exception& e) {
        throw Error(heading + e.what());
    } catch (...) {
        throw Error(heading + "unknown failure");
    }
}

} // namespace korv
