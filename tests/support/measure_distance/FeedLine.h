#pragma once

// The simulated feed line the distance tests measure: a reflector and a PIM
// source on a cable of known loss per 100 m.
namespace feedline {

constexpr double ReflectorM = 37.0, ReflectorRL = 12.0, LossPer100m = 5.0;
constexpr double SourceM = 61.0, SourceDBm = -90.0;
// The distance window the tests transform the line's sweeps over, from 0 m.
constexpr double WindowEndM = 100.0;

}  // namespace feedline
