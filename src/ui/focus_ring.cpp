/*
 * Draws a ring around the focused control by filtering its parent's events. Each application focus
 * change reaches Follow, which moves the event filters from the old control and parent to the new
 * ones and repaints both places. eventFilter then draws the ring after the parent's own painting,
 * in a colour chosen by contrast with the window background.
 */
#include "ui/focus_ring.hpp"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace norav {

namespace {

double Channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

// In the parent's coordinates, 3 pixels out on each side: a control at (10, 10) sized 80x20 gives
// (7, 7) sized 86x26.
QRect Ring_rect(const QWidget& target) {
    const int out = FocusRing::Gap + FocusRing::Width;
    return target.geometry().adjusted(-out, -out, out, out);
}

}  // namespace

double Contrast_ratio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Focus_ring_colour(const QPalette& palette) {
    const QColor background = palette.color(QPalette::Window);
    const QColor highlight = palette.color(QPalette::Highlight);
    if (Contrast_ratio(highlight, background) >= 4.5) return highlight;
    // At luminance 0.18 black and white contrast about equally, 0.23/0.05 against 1.05/0.23, so it
    // divides light from dark.
    return Luminance(background) > 0.18 ? QColor(0x17, 0x4e, 0xa6) : QColor(0x8a, 0xb4, 0xf8);
}

FocusRing::FocusRing(QWidget* window) : QObject(window), window_(window) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusRing::Follow(QWidget* now) {
    if (now != nullptr && now->window() != window_) now = nullptr;
    if (now == target_) return;
    // Must run before target_ changes, or the old ring would stay on screen.
    Repaint_around();
    if (target_) target_->removeEventFilter(this);
    if (parent_) parent_->removeEventFilter(this);
    target_ = now;
    parent_ = now != nullptr ? now->parentWidget() : nullptr;
    if (target_ && parent_) {
        target_->installEventFilter(this);
        parent_->installEventFilter(this);
    }
    Repaint_around();
}

void FocusRing::Repaint_around() {
    if (target_ && parent_) parent_->update(Ring_rect(*target_));
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                // Where the ring was and where it goes.
                if (parent_) parent_->update();
                break;
            default:
                break;
        }
        return false;
    }
    if (watched != parent_ || event->type() != QEvent::Paint || painting_) return false;
    // The parent paints itself first, then the ring goes over its background.
    painting_ = true;
    // Sending the event again re-enters this filter, where painting_ lets it through to the
    // parent; returning true below stops a second delivery that would paint over the ring.
    QCoreApplication::sendEvent(watched, event);
    painting_ = false;
    if (target_ && target_->isVisible() && target_->hasFocus()) {
        QPainter painter(parent_);
        const QRectF ring = QRectF(Ring_rect(*target_))
                                .adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0);
        painter.setPen(QPen(Focus_ring_colour(parent_->palette()), Width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ring);
    }
    return true;
}

}  // namespace norav
