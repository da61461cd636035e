/*
 * Builds the change profile as a plain value from the scores and results of one Compute. The data
 * is computed first by Change_profile_data, and the rows are then copied from it as Qt strings and
 * numbers, so both describe the same measures in the same order.
 */
#include "results/change_profile.hpp"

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

    profile.Data = Change_profile_data(scores, results);
    for (std::size_t i = 0; i < MeasureCount; ++i) {
        const ProfileRow& data = profile.Data.Rows[i];
        ChangeProfileRow& row = profile.Rows[i];
        row.Label = QString::fromStdString(data.Label);
        row.Missing = data.Missing;
        row.MissingText = QString::fromStdString(data.MissingText);
        // A missing measure keeps the zeros of its defaults, so Missing must be checked before its
        // numbers are read.
        if (row.Missing) continue;
        row.Tscore = data.Tscore;
        row.TscoreLow = data.TscoreLow;
        row.TscoreHigh = data.TscoreHigh;
    }
    return profile;
}

QString Computed_at_text(const QDateTime& computedAt) {
    return computedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace norav
