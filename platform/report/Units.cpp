/*
 * Converts lengths through one factor, the points in a unit: ToPoints multiplies and FromPoints
 * divides, so 25.4 mm gives 72 points.
 */
#include "report/Units.h"

namespace report {

namespace {
double PointsPerUnit(Unit unit)
{
    switch (unit) {
    case Unit::Inches: return 72.0;
    case Unit::Millimetres: return 72.0 / 25.4;
    case Unit::Points: return 1.0;
    }
    return 1.0;
}
} // namespace

double ToPoints(double value, Unit unit) { return value * PointsPerUnit(unit); }
double FromPoints(double points, Unit unit) { return points / PointsPerUnit(unit); }

} // namespace report
