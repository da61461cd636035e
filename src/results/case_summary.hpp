#pragma once

#include <QDateTime>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "results/change_profile.hpp"
#include "scoring/measure_catalogue.hpp"

class QPainter;
class QPaintDevice;

namespace norav {

struct ComputedCase;

// One measure's row of the case summary: the scores as entered and the statistics as the report
// prints them, "not entered" for a score that was not, and no statistics for a measure with a
// score missing.
struct CaseSummaryRow {
    QString Label;
    QString Test;
    QString Retest;
    bool Computed = false;
    QString Tscore;
    QString TscoreLimits;  // "low to high"
    QString PercentLower;
    QString PercentLimits;
};

// What the one-page summary of a case shows: the program and its version, when it was computed,
// the notes, the seven measures and the change profile.
struct CaseSummary {
    QString Title;
    QString Version;
    QDateTime ComputedAt;
    std::vector<QString> NoteLines;
    std::array<CaseSummaryRow, MeasureCount> Rows;
    ChangeProfile Profile;
};

// The summary of a computed case and its profile (made from the same case). A non-finite number
// of an entered measure raises std::invalid_argument, as the report does.
CaseSummary Make_case_summary(const ComputedCase& computed, const ChangeProfile& profile);

// The notes at the foot of the page, one for each measure whose point T score lies outside its
// own 95% limits; none for an ordinary case.
QStringList Outside_limits_texts(const CaseSummary& summary);

// Draws the summary on one page of the device, within its whole width and height: one head, the
// table of the seven measures, the profile filling the rest of the page and those notes.
void Paint_case_summary(QPainter& painter, const QPaintDevice& page, const CaseSummary& summary);

// The paper a summary is written on: Letter where the system's locale measures in US units, A4
// elsewhere.
QPageSize::PageSizeId Summary_paper();

// Writes the summary as a one-page PDF file on that paper; as Export_pdf, nothing is left
// half-written and a file that cannot be written throws std::runtime_error naming it.
void Export_case_summary_pdf(const QString& path, const CaseSummary& summary,
                             QPageSize::PageSizeId paper);

}  // namespace norav
