/*
 * Derives a display title from the executable's file name.
 */
#include "ui/application_title.hpp"

#include <QCoreApplication>
#include <QFileInfo>

namespace norav {

QString Application_title_for(const QString& executableFileName) {
    const QString stem = executableFileName.section(QLatin1Char('.'), 0, 0);
    // A name such as ".norav" has nothing before its first full stop and gives an empty title.
    if (stem.isEmpty()) {
        return stem;
    }
    return stem.left(1) + stem.mid(1).toLower();
}

QString Application_title() {
    return Application_title_for(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

}  // namespace norav
