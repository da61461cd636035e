// Window behaviour that a window manager takes part in. These cases run offscreen with the other
// tests and, through with_window_manager.sh, again under a real window manager, where windows
// have frames and can be minimized.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/window_fixture.hpp"
#include "outcome/case_outcome.hpp"
#include "results/change_profile.hpp"
#include "results/change_profile_widget.hpp"
#include "scoring/program_texts.hpp"
#include "ui/focus_ring.hpp"
#include "ui/qt_ui_services.hpp"
#include "worksheet/notes_memo.hpp"
#include "worksheet/score_field.hpp"

namespace norav::tests {
namespace {

// The window manager hands over the focus within milliseconds on an idle machine, but can take
// seconds on a loaded one (tests run in parallel): the waits allow far more than that.
constexpr int LoadedWait = 30000;

// Asks the window manager again, every half second, to make the window active, as a user's
// click would. The test's events are not the X server's, so the program's own request carries
// the time of the last real input, and openbox may refuse a request older than its last change
// of focus; xdotool asks with the server's present time.
void Ask_to_be_active(QWidget& window) {
    static QElapsedTimer asked;
    if (asked.isValid() && asked.elapsed() < 500) return;
    asked.start();
    window.activateWindow();
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QString::number(window.winId())});
    }
}

bool Made_active(QWidget& window) {
    return QTest::qWaitFor(
        [&window] {
            if (window.isActiveWindow()) return true;
            Ask_to_be_active(window);
            return false;
        },
        LoadedWait);
}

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, LoadedWait)) << what;
    if (QTest::qWaitFor([&window] { return Centred(window); }, LoadedWait)) {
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

// The contrast between the focus ring beside a control's left edge and the background further
// out, measured on the window as drawn.
double Ring_contrast(QWidget& window, const QWidget& control) {
    const QImage image = window.grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QPoint at = control.mapTo(&window, QPoint(0, control.height() / 2));
    const auto pixel = [&](int x) {
        return QColor(
            image.pixel(static_cast<int>((at.x() + x) * ratio), static_cast<int>(at.y() * ratio)));
    };
    // The ring lies one pixel out from the control, two wide; the background beyond it.
    return std::min(Contrast_ratio(pixel(-2), pixel(-7)), Contrast_ratio(pixel(-3), pixel(-7)));
}

QPalette Dark_palette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    return dark;
}

// After Compute and Return to Worksheet the focus is back on Compute, put there by the program
// and not by a key: the ring shows there all the same, 2 pixels wide and at 3:1 at least
// against the panel, in the light style and the dark one; so it does on a score field.
TEST_F(RealWindows, TheFocusRingShowsAfterComputeAndReturnInBothStyles) {
    const QPalette original = QApplication::palette();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(dark ? Dark_palette() : original);
        Worksheet().show();
        ASSERT_TRUE(Made_active(Worksheet()));
        // A filled first field keeps the focus where it was on the way back.
        Worksheet().Test_field(1)->setText(QStringLiteral("20"));
        auto* compute = Worksheet().findChild<QPushButton*>(QStringLiteral("cmdCompute"));
        compute->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(compute, Qt::Key_Return);
        ASSERT_TRUE(Viewer().isVisible());
        Viewer().findChild<QPushButton*>(QStringLiteral("cmdReturn"))->click();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Worksheet(), LoadedWait));
        // Openbox may end the handover with no window active; asked again, the worksheet gives
        // the focus back to the control that had it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (!Worksheet().isActiveWindow()) Ask_to_be_active(Worksheet());
                return compute->hasFocus();
            },
            LoadedWait));
        EXPECT_GE(Ring_contrast(Worksheet(), *compute), 3.0);

        Worksheet().Test_field(2)->setFocus(Qt::MouseFocusReason);
        EXPECT_GE(Ring_contrast(Worksheet(), *Worksheet().Test_field(2)), 3.0);
        // A control without the focus has no ring.
        EXPECT_LT(Ring_contrast(Worksheet(), *compute), 1.2);
    }
    QApplication::setPalette(original);
}

// The real save dialog: a name typed without an extension gets .txt.
TEST_F(RealWindows, TheSaveDialogAddsTxtToANameWithoutAnExtension) {
    QtUiServices services;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return;
        answer.stop();
        name->setText(QStringLiteral("case17"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    answer.start(20);
    const std::optional<QString> chosen = services.Save_file_name(
        &Worksheet(), QString::fromStdString((Folder() / "results.txt").string()));
    answer.stop();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QString::fromStdString((Folder() / "case17.txt").string()));
}

TEST_F(RealWindows, RestoringTheMinimizedWorksheetLeavesTheFocusWhereItWas) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Worksheet(), LoadedWait));
    ASSERT_TRUE(Worksheet().Test_field(1)->text().isEmpty());
    Worksheet().Retest_field(3)->setFocus();
    Worksheet().showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Worksheet().isMinimized(); }, LoadedWait));
    Worksheet().showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Worksheet(), LoadedWait));
    QTest::qWait(0);
    EXPECT_EQ(Worksheet().focusWidget(), Worksheet().Retest_field(3));
}

// The viewer has no minimize box; where the window manager offers one anyway, the viewer comes
// back at once instead of leaving nothing of the program on screen.
TEST_F(RealWindows, TheViewerCannotBeLeftMinimized) {
    Worksheet().Test_field(1)->setText(QStringLiteral("20"));
    Worksheet().Retest_field(1)->setText(QStringLiteral("30"));
    Worksheet().cmdComputeClick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Viewer(), LoadedWait));
    ASSERT_FALSE(Worksheet().isVisible());
    Viewer().showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Viewer().isMinimized(); }, LoadedWait));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Viewer(), LoadedWait));
    EXPECT_TRUE(Viewer().isVisible());
}

// Scores typed into the worksheet, measure 1 first; an empty text leaves the field alone.
void Type_scores(TfrmTemplate& worksheet, const std::vector<QString>& tests,
                 const std::vector<QString>& retests) {
    for (int k = 1; k <= MeasureCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        if (i < tests.size()) QTest::keyClicks(worksheet.Test_field(k), tests[i]);
        if (i < retests.size()) QTest::keyClicks(worksheet.Retest_field(k), retests[i]);
    }
}

std::string Joined(const std::vector<std::string>& lines, const std::string& between) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : between) + lines[i];
    return text;
}

std::string File_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The changeover between two people, with the keys a clinician presses: the second person's two
// blank retest fields stay blank (not the first person's scores), and the viewer, the saved
// report and the change profile hold the second person alone.
TEST_F(RealWindows, NewCaseLeavesNothingOfOnePersonForTheNext) {
    ASSERT_TRUE(Made_active(Worksheet()));
    QTest::keyClicks(Worksheet().Notes(), QStringLiteral("Patient A"));
    Type_scores(Worksheet(), {"40", "35", "30", "25", "50", "30", "60"},
                {"45", "38", "35", "28", "55", "35", "66"});
    QTest::keyClick(Worksheet().Test_field(1), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Viewer().isVisible());
    ASSERT_TRUE(Viewer().Results()->toPlainText().contains(QStringLiteral("Patient A")));
    Viewer().cmdReturnClick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Worksheet(), LoadedWait));
    ASSERT_TRUE(Made_active(Worksheet()));

    // The report was never saved: New Case asks before it empties the viewer.
    ui_.Answer = true;
    QTest::keyClick(Worksheet().Retest_field(4), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(ui_.Questions.size(), 1u);
    EXPECT_TRUE(ui_.Questions[0].contains(QStringLiteral("not saved")));
    for (int k = 1; k <= MeasureCount; ++k) {
        EXPECT_TRUE(Worksheet().Test_field(k)->text().isEmpty()) << k;
        EXPECT_TRUE(Worksheet().Retest_field(k)->text().isEmpty()) << k;
    }
    EXPECT_TRUE(Worksheet().Notes()->toPlainText().isEmpty());
    EXPECT_FALSE(Viewer().Has_lines());
    EXPECT_FALSE(Viewer().Profile_view()->Profile());

    // Patient B: every test score, the retests of Design Learning and Speed of Information
    // Processing left blank.
    QTest::keyClicks(Worksheet().Notes(), QStringLiteral("Patient B"));
    const std::vector<QString> tests = {"20", "22", "30", "28", "45", "25", "70"};
    const std::vector<QString> retests = {"30", "25", "35", "30", "50"};
    Type_scores(Worksheet(), tests, retests);
    QTest::keyClick(Worksheet().Test_field(1), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Viewer().isVisible());
    ASSERT_TRUE(ui_.Warnings.empty()) << ui_.Warnings.front().toStdString();

    CaseEntries expected;
    for (int k = 1; k <= MeasureCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        expected.Scores.TestTexts[k] = tests[i].toStdString();
        if (i < retests.size()) expected.Scores.RetestTexts[k] = retests[i].toStdString();
    }
    expected.Notes = "Patient B";
    const auto outcome = Score_entries(expected, false);
    ASSERT_TRUE(std::holds_alternative<CaseOutcome>(outcome));
    const CaseOutcome& b = std::get<CaseOutcome>(outcome);
    ASSERT_TRUE(b.Computed.Scores.Missing(6) && b.Computed.Scores.Missing(7));
    const std::string report = Joined(b.ReportLines, "\n");
    EXPECT_EQ(Viewer().Results()->toPlainText().toStdString(), report);
    const auto Line_of = [&b](std::string_view start) {
        for (const std::string& line : b.ReportLines) {
            if (line.starts_with(start)) return line;
        }
        return std::string();
    };
    EXPECT_NE(Line_of(" Design Learning").find("--        --"), std::string::npos);
    EXPECT_NE(Line_of(" Speed Info Processing").find("--        --"), std::string::npos);

    // Saved, the report is B's alone, in a real file.
    const std::filesystem::path saved = Folder() / "patient-b.txt";
    ui_.ChosenName = QString::fromStdString(saved.string());
    ASSERT_TRUE(Made_active(Viewer()));
    QTest::keyClick(Viewer().Results(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(File_text(saved), Joined(b.ReportLines, "\r\n"));
    const std::optional<ChangeProfile>& profile = Viewer().Profile_view()->Profile();
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->FirstNoteLine, QStringLiteral("Patient B"));
    EXPECT_TRUE(profile->Rows[5].Missing && profile->Rows[6].Missing);
    EXPECT_FALSE(profile->Rows[0].Missing);
}

// A sign or a point alone is refused as a non-number, with the focus on its field; nothing is
// computed and the viewer stays hidden.
TEST_F(RealWindows, ASignOrAPointAloneIsNotAScore) {
    ASSERT_TRUE(Made_active(Worksheet()));
    const struct {
        bool retest;
        int measure;
        const char* text;
        const char* caption;
    } cases[] = {{false, 2, "-", "Figure Delayed Recall raw score :"},
                 {true, 5, ".", "List Learning, SUM of trials 1 to 5 :"},
                 {false, 7, "-.", "Speed of Information Processing adjusted score :"}};
    for (const auto& c : cases) {
        Worksheet().btnNewCaseClick();
        Type_scores(Worksheet(), {"45"}, {"50"});
        ScoreField* field =
            c.retest ? Worksheet().Retest_field(c.measure) : Worksheet().Test_field(c.measure);
        QTest::keyClicks(field, QString::fromLatin1(c.text));
        ASSERT_EQ(field->text(), QString::fromLatin1(c.text));
        Worksheet().Retest_field(1)->setFocus();
        QTest::keyClick(Worksheet().Retest_field(1), Qt::Key_C, Qt::AltModifier);
        ASSERT_FALSE(ui_.Warnings.empty()) << c.text;
        EXPECT_EQ(ui_.Warnings.back().toStdString(), std::string("INPUT ERROR\r(  ") + c.caption +
                                                         "  " + c.text +
                                                         "  )\r\rEnter numeric data only.");
        EXPECT_EQ(QApplication::focusWidget(), field) << c.text;
        EXPECT_FALSE(Viewer().isVisible());
        EXPECT_FALSE(Viewer().Has_lines());
        ui_.Warnings.clear();
    }
}

}  // namespace
}  // namespace norav::tests
