#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace norav {

class UiServices;

// The error box's text for a message: the message itself, with a full stop added when it does
// not already end with one.
QString With_full_stop(const QString& message);

// Runs an event handler's work. Any exception it raises (a file that cannot be written, an
// arithmetic error, a bad distribution argument, a missing printer) ends the action and is shown
// in an error box titled with the application's title; the program goes on. No exception ever
// reaches Qt's event loop.
void Run_guarded(UiServices& ui, QWidget* parent, const std::function<void()>& action) noexcept;

}  // namespace norav
