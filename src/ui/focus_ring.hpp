#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QPalette;
class QWidget;

namespace norav {

// A focus indicator that shows in every state: a 2-pixel ring around whichever control of the
// window has the focus, however it got there (Tab, a click, or the program after Compute or
// Return to Worksheet, where the style's own ring stays hidden). The ring is painted by the
// control's parent, just outside the control, so that it covers nothing of it.
class FocusRing : public QObject {
    Q_OBJECT
  public:
    static constexpr int Width = 2;
    static constexpr int Gap = 1;  // between the control and the ring

    // Watches the focus within `window`, which owns the ring.
    explicit FocusRing(QWidget* window);

    // The control the ring is drawn around, if any.
    QWidget* Target() const { return target_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Follow(QWidget* now);
    void Repaint_around();

    QWidget* window_;
    QPointer<QWidget> target_;
    QPointer<QWidget> parent_;
    bool painting_ = false;
};

// The ring's colour for a palette: its highlight where that stands out from the window's
// background by 4.5:1 or more, else a blue dark on a light background and light on a dark one.
QColor Focus_ring_colour(const QPalette& palette);

// The contrast ratio of two colours as the accessibility guidelines define it, 1 to 21.
double Contrast_ratio(const QColor& a, const QColor& b);

}  // namespace norav
