#pragma once

#include <QFrame>

namespace norav {

// A bevelled panel at a fixed place, as the windows use behind their controls.
QFrame* Make_panel(QWidget* parent, const QString& name, const QString& accessibleName, QRect place,
                   QFrame::Shadow shadow);

}  // namespace norav
