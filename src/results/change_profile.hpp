#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "outcome/change_profile_data.hpp"
#include "scoring/change_result.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/score_vector.hpp"

namespace norav {

// One measure's row of the change profile.
struct ChangeProfileRow {
    QString Label;         // the measure's name as the report prints it
    bool Missing = false;  // test or retest not entered: the row shows no interval
    QString MissingText;   // which: "not entered", "test not entered" or "retest not entered"
    double Tscore = 0;
    double TscoreLow = 0;
    double TscoreHigh = 0;
};

// What the change profile of one Compute shows: the heading and, per measure in catalogue
// order, the T score for change with its 95% limits. A plain value, free of any drawing. Data is
// what the painter draws from; Rows are its measures in Qt's terms.
struct ChangeProfile {
    QString Title;
    QDateTime ComputedAt;
    QString FirstNoteLine;  // empty when the notes were empty
    std::array<ChangeProfileRow, MeasureCount> Rows;
    ChangeProfileData Data;
};

// Builds the profile of one Compute from the records the report is written from. noteLines are
// the notes as the report takes them; only the first is shown. A non-finite T score or limit of
// an entered measure raises std::invalid_argument, as the report does.
ChangeProfile Make_change_profile(const TScoreVector& scores,
                                  const PerMeasure<TChangeResult>& results,
                                  const std::vector<std::string>& noteLines,
                                  const QDateTime& computedAt);

// The date and time of the Compute as the profile shows it: "yyyy-MM-dd HH:mm:ss", a form that
// reads the same in every locale.
QString Computed_at_text(const QDateTime& computedAt);

}  // namespace norav
