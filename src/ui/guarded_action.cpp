#include "ui/guarded_action.hpp"

#include "ui/application_title.hpp"
#include "ui/ui_services.hpp"

namespace norav {

QString With_full_stop(const QString& message) {
    QString text = message.trimmed();
    if (!text.endsWith(QLatin1Char('.'))) {
        text += QLatin1Char('.');
    }
    return text;
}

void Run_guarded(UiServices& ui, QWidget* parent, const std::function<void()>& action) noexcept {
    QString message;
    try {
        action();
        return;
    } catch (const std::exception& error) {
        message = With_full_stop(QString::fromUtf8(error.what()));
    } catch (...) {
        message = QStringLiteral("Unknown error.");
    }
    try {
        ui.Error(parent, Application_title(), message);
    } catch (...) {
        // Nothing is left to report with; the event loop must still not see it.
    }
}

}  // namespace norav
