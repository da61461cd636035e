#pragma once

#include "scoring/change_result.hpp"

namespace norav {

// Point estimates of measure k (1-based) from its transformed scores x and y: prediction, its
// standard error, t statistic, probability, T score, and the three extended inputs of the
// confidence limits. The limit fields are left at zero.
TChangeResult Change_point_estimates(int k, double x, double y);

}  // namespace norav
