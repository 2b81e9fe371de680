// SPDX-License-Identifier: MIT
// Every part of the calculation includes this: it refuses a build that lets the compiler treat
// floating-point values as ordinary numbers, which would print NaN, infinities and -0.0 wrongly.
#pragma once

#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "calc/ refuses -ffast-math and -ffinite-math-only: NaN, INF and -0.0 would print wrongly"
#endif
