#pragma once

#include <QWidget>
#include <optional>

#include "results/change_profile.hpp"

namespace norav {

// Shows the change profile of the latest Compute, or a short hint before the first one. Screen
// readers get the profile's content as the accessible description.
class ChangeProfileWidget : public QWidget {
    Q_OBJECT

  public:
    explicit ChangeProfileWidget(QWidget* parent = nullptr);

    void Set_profile(const ChangeProfile& profile);
    void Clear_profile();
    const std::optional<ChangeProfile>& Profile() const { return profile_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Describe();

    std::optional<ChangeProfile> profile_;
};

}  // namespace norav
