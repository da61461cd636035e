#include "ui/window_placement.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace norav {

namespace {

QPoint placementOffset;

void Centre_frame(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    // Before the window manager has framed the window, Qt knows no frame and the client area
    // stands for it; a move then places the frame's corner, so the corner is what is computed.
    QWindow* handle = window.windowHandle();
    QRect frame = handle != nullptr ? handle->frameGeometry() : window.frameGeometry();
    const QRect area = screen->availableGeometry();
    frame.moveCenter(area.center() + placementOffset);
    // An offset never pushes the frame off the area; without one, a frame larger than the area
    // stays centred.
    if (!placementOffset.isNull()) {
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
    }
    if (handle != nullptr) {
        handle->setFramePosition(frame.topLeft());
    } else {
        window.move(frame.topLeft());
    }
}

// Centres the frame again when the window is first exposed, by which time the window manager has
// reparented it into its frame, then goes.
class FirstShowCentring final : public QObject {
  public:
    explicit FirstShowCentring(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && handle_ == nullptr) {
            // The native window exists from the show on.
            handle_ = window_.windowHandle();
            if (handle_ != nullptr) {
                handle_->installEventFilter(this);
            }
        } else if (watched == handle_ && event->type() == QEvent::Expose && handle_->isExposed()) {
            Centre_frame(window_);
            handle_->removeEventFilter(this);
            window_.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

  private:
    QWidget& window_;
    QWindow* handle_ = nullptr;
};

}  // namespace

void Set_placement_offset(QPoint offset) { placementOffset = offset; }

void Centre_on_screen(QWidget& window) {
    Centre_frame(window);
    new FirstShowCentring(window);
}

}  // namespace norav
