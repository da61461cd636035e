#include "outcome/change_profile_data.hpp"

#include <algorithm>
#include <cmath>

namespace norav {

ProfileAxisRange Profile_axis_range(const std::vector<ProfileTscores>& entered) {
    ProfileAxisRange axis;
    for (const ProfileTscores& row : entered) {
        for (const double t : {row.Low, row.High, row.Tscore}) {
            if (!std::isfinite(t)) continue;
            axis.Low = std::min(axis.Low, t);
            axis.High = std::max(axis.High, t);
        }
    }
    axis.Low = std::floor(axis.Low / 10) * 10;
    axis.High = std::ceil(axis.High / 10) * 10;
    return axis;
}

}  // namespace norav
