/*
 * Holds an optional change profile and shows it, or a hint text while there is none. Set_profile
 * and Clear_profile both replace the stored value, renew the accessible description from it and
 * ask for a repaint. Painting goes through a ChangeProfilePainter made for that one event, so the
 * widget keeps no drawing state.
 */
#include "results/change_profile_widget.hpp"

#include <QFontMetrics>
#include <QPainter>

#include "results/change_profile_layout.hpp"
#include "results/change_profile_painter.hpp"
#include "results/change_profile_texts.hpp"
#include "scoring/fixed_format.hpp"

namespace norav {

namespace {

QString Whole(double t) { return QString::fromStdString(Format_fixed(t, 0, 0)); }

// The profile in words, one measure per line, for the accessible description.
QString Profile_description(const ChangeProfile& profile) {
    QStringList lines{profile.Title, Computed_prefix() + Computed_at_text(profile.ComputedAt)};
    for (const ChangeProfileRow& row : profile.Rows) {
        // The strings go into one arg call, which fills all places at once, so a percent sign in a
        // label is not taken for a placeholder.
        lines << (row.Missing ? QStringLiteral("%1: %2").arg(row.Label, row.MissingText)
                              : QStringLiteral("%1: T score %2, 95% limits %3 to %4")
                                    .arg(row.Label, Whole(row.Tscore), Whole(row.TscoreLow),
                                         Whole(row.TscoreHigh)));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

ChangeProfileWidget::ChangeProfileWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("changeProfile"));
    setAccessibleName(QStringLiteral("Change profile"));
    // Qt then does not clear the background first, so each branch of paintEvent has to fill the
    // whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Describe();
}

void ChangeProfileWidget::Set_profile(const ChangeProfile& profile) {
    profile_ = profile;
    Describe();
    update();
}

void ChangeProfileWidget::Clear_profile() {
    profile_.reset();
    Describe();
    update();
}

// Depends on the font alone, so setting or clearing a profile does not change the size asked for.
QSize ChangeProfileWidget::sizeHint() const {
    return ChangeProfileLayout::Preferred_widget_size(fontMetrics().lineSpacing());
}

QSize ChangeProfileWidget::minimumSizeHint() const {
    return ChangeProfileLayout::Minimum_widget_size(fontMetrics().lineSpacing());
}

void ChangeProfileWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (profile_) {
        // Takes the widget's current font at each paint and draws with the default options,
        // heading included.
        ChangeProfilePainter(*profile_, font()).Paint(painter, rect());
        return;
    }
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, No_profile_text());
}

// Must run after every change of profile_, or screen readers would still be given the former
// content.
void ChangeProfileWidget::Describe() {
    setAccessibleDescription(profile_ ? Profile_description(*profile_) : No_profile_text());
}

}  // namespace norav
