#pragma once

// Small numerical helpers the curve figures share.

#include "diagnosis/Curve.h"

#include <vector>

namespace brx::diagnosis {

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// The current at point i, averaged with its neighbours (at the ends, with the one there is).
// Called for every point of a curve: kept inline.
inline double average3(CurveView c, int i)
{
    const int n = c.size();
    const int a = i > 0 ? i - 1 : 0, b = i + 1 < n ? i + 1 : n - 1;
    double sum = 0;
    for (int k = a; k <= b; ++k)
        sum += c.currentA[k];
    return sum / (b - a + 1);
}

// How many of a curve's points span `ms` (its mean sample period), at least
// `least`: the analysis sets its stretches in time, whatever the sampling.
int pointsIn(CurveView c, double ms, int least);

// The least-squares slope, in A/ms, of the points first..last.
double lineSlope(CurveView c, int first, int last);

// When the straight line between points i-1 and i passes `level` (the time of
// point i when it does not lie between them).
double crossingTime(CurveView c, int i, double level);

// The noise of a curve, one standard deviation in amperes, from the spread of
// its second differences: they see the noise and hardly the smooth shape, and
// the median keeps the few sharp corners out.
double noiseDeviation(CurveView c);
// The same over the points first..last.
double noiseDeviation(CurveView c, int first, int last);

// One converter count of a curve in amperes: the step every point of it is a
// whole multiple of (to the precision the points are kept in); 0 when its
// points lie on no such grid, as a curve typed or computed elsewhere.
double countStep(CurveView c);

// The currents before a first-order low-pass that kept `weight` of its
// previous output per point, starting from 0, and left the last point as it
// was: the smoothing undone. A weight of 0 gives the currents as they are.
std::vector<double> unsmoothed(CurveView c, double weight);

// The current of a curve at time t, on the straight line between its points;
// nothing outside its first and last point.
bool currentAt(CurveView c, double t, double &out, int &hint);

} // namespace brx::diagnosis
