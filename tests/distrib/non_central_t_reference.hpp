#pragma once

namespace norav::tests {

// The non-central t distribution function and density evaluated term by term exactly as the
// series is defined, with nothing kept between calls: every Poisson weight, incomplete beta
// value and ln Γ is computed afresh, in the defined order. The library's cached evaluation must
// agree with these to the last bit.
long double Reference_noncentral_cdf(long double nu, long double delta, long double x);
long double Reference_noncentral_density(long double nu, long double delta, long double x);

}  // namespace norav::tests
