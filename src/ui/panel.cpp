/*
 * Builds a framed panel owned by its parent, placed in the parent's coordinates, with the shadow
 * choosing its bevel.
 */
#include "ui/panel.hpp"

namespace norav {

QFrame* Make_panel(QWidget* parent, const QString& name, const QString& accessibleName, QRect place,
                   QFrame::Shadow shadow) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setAccessibleName(accessibleName);
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setGeometry(place);
    return panel;
}

}  // namespace norav
