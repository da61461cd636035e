// Window behaviour that a window manager takes part in. These cases run offscreen with the other
// tests and, through with_window_manager.sh, again under a real window manager, where windows
// have frames and can be minimized.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "app/window_fixture.hpp"
#include "scoring/program_texts.hpp"
#include "ui/qt_ui_services.hpp"
#include "worksheet/score_field.hpp"

namespace norav::tests {
namespace {

// Twice the offset of the window's frame centre from the centre of the screen's work area, so
// that a half pixel is a whole number.
QPoint Twice_frame_offset(const QWidget& window) {
    const QRect frame = window.windowHandle()->frameGeometry();
    const QRect area = window.screen()->availableGeometry();
    return QPoint(2 * frame.x() + frame.width() - 2 * area.x() - area.width(),
                  2 * frame.y() + frame.height() - 2 * area.y() - area.height());
}

bool Centred(const QWidget& window) {
    const QPoint offset = Twice_frame_offset(window);
    return std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2;
}

// The window is exposed, and placed where the program puts it once it has its frame.
void Expect_centred_once_shown(QWidget& window, const char* what) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << what;
    if (QTest::qWaitFor([&window] { return Centred(window); })) {
        return;
    }
    const QPoint offset = Twice_frame_offset(window);
    EXPECT_TRUE(Centred(window)) << what << ": twice the frame centre is off by (" << offset.x()
                                 << ", " << offset.y() << ")";
}

using RealWindows = WindowFixture;

TEST_F(RealWindows, BothWindowsOpenWithTheirFramesCentred) {
    Expect_centred_once_shown(Worksheet(), "the worksheet");
    QTest::keyClicks(Worksheet().Test_field(3), QStringLiteral("30"));
    QTest::keyClicks(Worksheet().Retest_field(3), QStringLiteral("35"));
    Worksheet().cmdComputeClick();
    ASSERT_TRUE(Viewer().isVisible());
    Expect_centred_once_shown(Viewer(), "the results viewer");
}

TEST_F(RealWindows, TheStartUpErrorBoxAndTheWorksheetAfterItAreCentred) {
    // A folder where the saved worksheet file should be makes start-up show its error box.
    windows_.reset();
    std::filesystem::create_directory(Folder() / std::string(DataFileName));
    QtUiServices boxes;
    bool boxSeen = false;
    bool boxCentred = false;
    int ticks = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->windowHandle() == nullptr || !box->windowHandle()->isExposed()) {
            return;
        }
        boxSeen = true;
        boxCentred = Centred(*box);
        // Given a moment to take its final place, then answered.
        if (boxCentred || ++ticks > 100) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(20);
    windows_ = std::make_unique<ProgramWindows>(boxes, Folder());
    answer.stop();
    ASSERT_TRUE(boxSeen);
    EXPECT_TRUE(boxCentred);
    Worksheet().show();
    Expect_centred_once_shown(Worksheet(), "the worksheet after the error box");
}

// Help > About in the viewer opens a real box over it, its text shown as written (a compiler
// version such as "12.2.0 <...>" would otherwise be taken for markup).
TEST_F(RealWindows, AboutShowsAPlainTextBoxOverTheViewer) {
    windows_.reset();
    QtUiServices boxes;
    windows_ = std::make_unique<ProgramWindows>(boxes, Folder());
    Viewer().show();
    QString title;
    QString text;
    Qt::TextFormat format = Qt::RichText;
    QWidget* parent = nullptr;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(20);
    Viewer().findChild<QAction*>(QStringLiteral("About"))->trigger();
    answer.stop();
    EXPECT_EQ(title, QStringLiteral("About NORAV_Zorevudo"));
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(ProgramTitle.data()))) << text.toStdString();
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(parent, &Viewer());
}

TEST_F(RealWindows, RestoringTheMinimizedWorksheetLeavesTheFocusWhereItWas) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Worksheet()));
    ASSERT_TRUE(Worksheet().Test_field(1)->text().isEmpty());
    Worksheet().Retest_field(3)->setFocus();
    Worksheet().showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Worksheet().isMinimized(); }));
    Worksheet().showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Worksheet()));
    QTest::qWait(0);
    EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Retest_field(3));
}

// The viewer has no minimize box; where the window manager offers one anyway, the viewer comes
// back at once instead of leaving nothing of the program on screen.
TEST_F(RealWindows, TheViewerCannotBeLeftMinimized) {
    Worksheet().Test_field(1)->setText(QStringLiteral("20"));
    Worksheet().Retest_field(1)->setText(QStringLiteral("30"));
    Worksheet().cmdComputeClick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Viewer()));
    ASSERT_FALSE(Worksheet().isVisible());
    Viewer().showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Viewer().isMinimized(); }));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Viewer()));
    EXPECT_TRUE(Viewer().isVisible());
}

}  // namespace
}  // namespace norav::tests
