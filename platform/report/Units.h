// Lengths of the report: the units a caller may measure in, and the single conversion to points
// (1/72 inch), the unit in which the engine lays out and records its pages.
#pragma once

#include <QString>

namespace report {

enum class Unit { Inches, Millimetres, Points };

// `value` given in `unit`, in points.
double ToPoints(double value, Unit unit);
// `points` expressed in `unit`.
double FromPoints(double points, Unit unit);

inline double MmToPoints(double mm) { return ToPoints(mm, Unit::Millimetres); }
inline double InchesToPoints(double inches) { return ToPoints(inches, Unit::Inches); }

} // namespace report
