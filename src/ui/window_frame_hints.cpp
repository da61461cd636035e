#include "ui/window_frame_hints.hpp"

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace norav {

void Ask_for_bare_title_bar(QWidget& window) {
#if QT_CONFIG(xcb)
    // Other platforms (offscreen among them) may offer the X11 interface without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr || window.windowHandle() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    static constexpr char Name[] = "_MOTIF_WM_HINTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof Name - 1, Name),
                              nullptr),
        &std::free);
    if (!atom) {
        return;
    }
    // The Motif window manager hints: which fields count, the functions, the decorations, the
    // input mode and the status.
    enum : std::uint32_t {
        FunctionsGiven = 1U << 0,
        DecorationsGiven = 1U << 1,
        MoveFunction = 1U << 2,
        BorderDecoration = 1U << 1,
        TitleDecoration = 1U << 3,
    };
    const std::uint32_t hints[5] = {FunctionsGiven | DecorationsGiven, MoveFunction,
                                    BorderDecoration | TitleDecoration, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), atom->atom, atom->atom, 32, 5,
                        hints);
    xcb_flush(connection);
#else
    (void)window;
#endif
}

}  // namespace norav
