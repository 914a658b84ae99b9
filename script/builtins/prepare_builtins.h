#pragma once
// Character preparation built-ins: fill the human-creation record's sex,
// class, attributes and skills with random values around a level, every
// draw from stream 15 in a fixed order.
namespace korv {

void RegisterPrepareBuiltins();

} // namespace korv
