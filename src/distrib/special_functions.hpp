#pragma once

// The library's free routines in one include: comparisons, checks and number formatting, the
// gamma and beta functions, and the random generator.
#include "distrib/argument_checks.hpp"
#include "distrib/beta_functions.hpp"
#include "distrib/gamma_functions.hpp"
#include "distrib/uniform_random.hpp"
