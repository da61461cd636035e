#include "results/change_profile.hpp"

#include <cmath>
#include <stdexcept>

#include "scoring/program_texts.hpp"
#include "ui/plain_text.hpp"

namespace norav {

ChangeProfile Make_change_profile(const TScoreVector& scores,
                                  const PerMeasure<TChangeResult>& results,
                                  const std::vector<std::string>& noteLines,
                                  const QDateTime& computedAt) {
    ChangeProfile profile;
    profile.Title = From_view(ProgramTitle);
    profile.ComputedAt = computedAt;
    if (!noteLines.empty()) profile.FirstNoteLine = QString::fromStdString(noteLines.front());

    for (int k = 1; k <= MeasureCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        ChangeProfileRow& row = profile.Rows[i];
        row.Label = From_view(Measure(k).ReportName);
        row.Missing = scores.Missing(k);
        if (row.Missing) continue;
        const TChangeResult& r = results[k];
        if (!std::isfinite(r.Tscore) || !std::isfinite(r.TscoreLow) ||
            !std::isfinite(r.TscoreHigh)) {
            throw std::invalid_argument("The T score of " + std::string(Measure(k).ReportName) +
                                        " is not a finite number");
        }
        row.Tscore = r.Tscore;
        row.TscoreLow = r.TscoreLow;
        row.TscoreHigh = r.TscoreHigh;
    }
    return profile;
}

QString Computed_at_text(const QDateTime& computedAt) {
    return computedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace norav
