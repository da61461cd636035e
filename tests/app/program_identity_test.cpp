#include "app/program_identity.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTextStream>
#include <map>

namespace norav::tests {
namespace {

// The key=value lines of the desktop entry's main group.
std::map<QString, QString> Desktop_entry(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    std::map<QString, QString> keys;
    QTextStream in(&file);
    bool mainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('['))) {
            mainGroup = line == QStringLiteral("[Desktop Entry]");
        } else if (mainGroup && line.contains(QLatin1Char('='))) {
            keys[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
        }
    }
    return keys;
}

// Set_program_identity changes the application's globals; they are put back for the other tests.
class ProgramIdentity : public ::testing::Test {
  protected:
    void TearDown() override {
        QCoreApplication::setApplicationName(name_);
        QGuiApplication::setDesktopFileName(desktopFileName_);
        QApplication::setWindowIcon(icon_);
    }

  private:
    QString name_ = QCoreApplication::applicationName();
    QString desktopFileName_ = QGuiApplication::desktopFileName();
    QIcon icon_ = QApplication::windowIcon();
};

TEST_F(ProgramIdentity, NamesTheDesktopEntryThatIsInstalled) {
    Set_program_identity();
    const QString entryPath =
        QStringLiteral(NORAV_PACKAGING_DIR "/") + QGuiApplication::desktopFileName() + ".desktop";
    ASSERT_TRUE(QFile::exists(entryPath)) << entryPath.toStdString();
    const std::map<QString, QString> entry = Desktop_entry(entryPath);
    // X11 shows the application name as the class of every window (WM_CLASS).
    EXPECT_EQ(entry.at(QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());
    EXPECT_EQ(entry.at(QStringLiteral("Icon")), QGuiApplication::desktopFileName());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// Each size is there as itself, not scaled from another: the package's rendered files as they
// are, the others drawn.
TEST_F(ProgramIdentity, TheIconHasEverySizeAWindowSystemAsksFor) {
    const QIcon icon = Program_icon();
    for (const int size : {16, 22, 24, 32, 48, 64, 96, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        const QString file = QStringLiteral(NORAV_PACKAGING_DIR "/icons/%1-%2.png")
                                 .arg(Desktop_entry_id())
                                 .arg(size);
        if (QFile::exists(file)) {
            EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << size;
        } else {
            // Drawn: the middle of the drawing is not left transparent.
            EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 0) << size;
        }
    }
}

}  // namespace
}  // namespace norav::tests
