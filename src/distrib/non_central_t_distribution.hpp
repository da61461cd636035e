#pragma once

#include <cstdint>
#include <utility>

#include "distrib/continuous_distribution.hpp"
#include "distrib/non_central_t_series.hpp"
#include "distrib/series_scratch.hpp"
#include "distrib/t_distribution.hpp"
#include "numeric/extended.hpp"

namespace norav {

// Non-central t distribution with ν degrees of freedom (ν > 0) and non-centrality δ: the
// distribution of (Z + δ) / √(V/ν). Within 5e-12 of δ = 0 it hands over to a central t.
class tNon_central_t_distribution final : public tContinuous_distribution {
  public:
    // Raises EArgumentError 1301/1303 for ν (reported while the central t member is built) and
    // 1305/1307 for δ.
    tNon_central_t_distribution(Extended nu, Extended delta);
    // The same, with the room of its series' tables taken from scratch and given back to it when
    // the distribution goes; scratch must outlive it. For callers that make one distribution
    // after another, as each limit search does.
    tNon_central_t_distribution(Extended nu, Extended delta, SeriesScratch& scratch);

    // ν = p1, δ = p2. A rejected call leaves the previous parameters answering.
    bool Set_parameters(Extended p1, Extended p2, Extended p3) override;
    Extended Density(Extended x) const override;
    Extended Cdf(Extended x) const override;
    // Cdf(x) of this distribution and of other, which has the same ν, at once: where both take
    // the series with the same start index (as non-centralities a tiny step apart do) the two
    // share one pass over it (see tNon_central_t_series::Cdf_sum_with). The results are those
    // of Cdf to the last bit.
    std::pair<Extended, Extended> Cdf_with(const tNon_central_t_distribution& other,
                                           Extended x) const;
    bool Mean_exists() const override;
    bool Variance_exists() const override;
    // δ √(ν/2) Γ((ν-1)/2) / Γ(ν/2); EArgumentError 1362 where it does not exist (ν <= 1).
    Extended Mean() const override;
    // (1 + δ²) ν/(ν-2) - Mean²; EArgumentError 1363 where it does not exist (ν <= 2).
    Extended Variance() const override;

    // Whether Cdf is computed the same way, branch for branch, for every x within halfWidth of
    // x: by the series (not the central t), with the same pieces throughout. Comparisons of two
    // Cdf values within such a window are not disturbed by the errors of the ln Γ values, which
    // only scale the terms.
    bool Cdf_branches_fixed_within(Extended x, Extended halfWidth) const;

    Extended Get_degrees_of_freedom() const { return Degrees_of_freedom; }
    Extended Get_noncentrality() const { return Noncentrality; }
    // Terms summed by the last series evaluation of Cdf or Density (0 after a hand-over to the
    // central t); for measurements.
    std::int64_t Last_term_count() const { return Series.Last_term_count(); }

  private:
    tNon_central_t_distribution(Extended nu, Extended delta, SeriesScratch* scratch);

    Extended Degrees_of_freedom = 1.0_x;
    Extended Noncentrality = 0.0_x;
    tT_distribution Central_t;
    // The degrees of freedom the central member was last given: setting the same again would
    // recompute the same state, and a search moves δ alone at every step.
    Extended Central_t_nu;
    detail::tNon_central_t_series Series;
};

}  // namespace norav
