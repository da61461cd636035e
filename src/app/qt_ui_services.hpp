#pragma once

#include "app/ui_services.hpp"

namespace norav {

// The real boxes, dialog and printer of the desktop.
class QtUiServices final : public UiServices {
  public:
    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& title, const QString& text) override;
    bool Question(QWidget* parent, const QString& text) override;
    void Beep() override;
    std::optional<QString> SaveFileName(QWidget* parent, const QString& proposed) override;
    std::unique_ptr<QPrinter> DefaultPrinter() override;
};

}  // namespace norav
