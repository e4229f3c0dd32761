// lib/numeric: the numerical kernels, row counting, the angle constants, decimal numbers
// and the thread pool. Links only the system's threads; every other library may use it.
//
// Numerical kernels: stateless routines over caller-owned arrays. They allocate nothing,
// print nothing and keep nothing between calls; tables are passed as a pointer to their
// first entry and a count, and the contracts below number entries from 1 as the tables do.
//
// Precision: every named value of a step is held in single precision; the formula that
// produces it is evaluated in double from the stored floats and rounded once when stored.
#pragma once

namespace biflect {

// SPLINP fits the natural cubic spline through (x(i), y(i)), i = 1..n, x strictly
// increasing, in slope form: slope(i) is the first derivative at node i, and c2(i), c3(i)
// the quadratic and cubic coefficients of interval i about x(i), for i = 1..n-1.
// c2(n) is left untouched and c3(n) holds the last pivot. Small cases: n = 1 gives the
// constant spline (slope, c2, c3 of entry 1 set to 0); n <= 0 writes nothing.
// Abscissas that do not increase strictly give a meaningless spline (division by zero).
void SPLINP(const float* x, const float* y, int n, float* slope, float* c2, float* c3);

// SPEVP evaluates the spline of SPLINP at xi: value S(xi) and derivative S'(xi). The
// interval is found by bisection; below x(1) the first interval's cubic and above x(n)
// the last interval's cubic extrapolate. n = 1 gives y(1) and 0 without reading the
// coefficients; n <= 0 gives NaN for both.
void SPEVP(const float* x, const float* y, const float* slope, const float* c2, const float* c3,
           int n, float xi, float& value, float& deriv);

// ALINP interpolates yt over xt (monotone, increasing or decreasing) at x with the
// Lagrange polynomial through a window of min(np, 5) consecutive entries chosen around x
// in the table's own order. A table shorter than the window uses the whole table (two
// entries: linear; one entry: its ordinate); np below 1 counts as 1, and a one-point window
// is the first entry beyond x in table order (entry n when none is); n <= 0 gives NaN.
// Two equal abscissas inside the window divide by zero.
float ALINP(float x, const float* xt, const float* yt, int n, int np);

// STINT integrates y over x(1)..x(n) on points that need not be equally spaced: each pair
// of intervals contributes the exact integral of the parabola through its three points,
// a last single interval (n even) the trapezoid less the error estimated from the last
// three points; n = 2 gives the trapezoid, n <= 1 gives 0. Coincident abscissas in a
// triple divide by zero.
void STINT(const float* x, const float* y, int n, float& sum);

// SIMP integrates count samples spaced `spacing` apart: Simpson's rule for an odd count,
// the trapezoid rule for an even count. count 1 gives 0; count <= 0 gives 0 and reads
// nothing.
float SIMP(const float* values, int count, float spacing);

// BESSJ0 is the Bessel function J0(x) for any x: a rational approximation below |x| = 8,
// the asymptotic form from 8 on (and for NaN). Even in x.
float BESSJ0(float x);

}  // namespace biflect
