/*
 * Builds the fixed titles and the body texts for the About and Help boxes as plain strings. The
 * About text is put together on each call from the program's constants, the method reference and
 * three helpers that describe the build. Compiler and system are settled by the preprocessor,
 * while the Qt version is also asked for at run time. No state is kept between calls.
 */
#include "app/about_text.hpp"

#include <QSysInfo>
#include <QtGlobal>
#include <limits>

#include "numeric/extended.hpp"
#include "scoring/program_texts.hpp"
#include "version/program_version.hpp"
#include "worksheet/description_text.hpp"

namespace norav {

namespace {

// Clang defines __GNUC__ as well, so it must be tested first or a Clang build would be named GCC.
QString Compiler() {
#if defined(__clang__)
    return QStringLiteral("Clang " __clang_version__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC " __VERSION__);
#else
    return QStringLiteral("an unnamed compiler");
#endif
}

// The system and processor the program was built for: "Windows (x86_64)".
QString Platform() {
#if defined(_WIN32)
    const QString system = QStringLiteral("Windows");
#elif defined(__APPLE__)
    const QString system = QStringLiteral("macOS");
#elif defined(__linux__)
    const QString system = QStringLiteral("Linux");
#else
    const QString system = QStringLiteral("an unnamed system");
#endif
    // This is the architecture of the build, not of the machine: an x86_64 build run under
    // emulation on an ARM processor still says x86_64.
    return QStringLiteral("%1 (%2)").arg(system, QSysInfo::buildCpuArchitecture());
}

// The Qt the program was built with, and the one it runs with when they differ.
QString Qt_versions() {
    QString text = QStringLiteral("Qt " QT_VERSION_STR);
    // qVersion() comes from the Qt library loaded at run time, while QT_VERSION_STR was fixed at
    // compile time, so the two can differ with a shared Qt.
    const QString running = QString::fromLatin1(qVersion());
    if (running != QStringLiteral(QT_VERSION_STR)) {
        text += QStringLiteral(" (running with Qt %1)").arg(running);
    }
    return text;
}

}  // namespace

QString About_title() { return QStringLiteral("About NORAV_Zorevudo"); }

// The stored bits come from sizeof and so include padding: an 80-bit x87 type kept in 16 bytes
// gives 128 bits stored and a 64-bit significand.
QString About_text() {
    // The report's digits depend on this width, so a build with another one says so.
    const QString extended = QStringLiteral("Extended type: %1 bits stored, %2-bit significand.")
                                 .arg(sizeof(Extended) * 8)
                                 .arg(std::numeric_limits<Extended>::digits);
    QString reference = Method_reference();
    // Indexing the first character requires a reference that is not empty.
    reference[0] = reference[0].toUpper();
    // Each arg() binds to its own literal before the joining, so a percent sign in the title or
    // the reference is never taken for a placeholder.
    return QString::fromUtf8(ProgramTitle.data(), static_cast<qsizetype>(ProgramTitle.size())) +
           QStringLiteral("\n\n") +
           QStringLiteral("Version %1\n").arg(QString::fromLatin1(ProgramVersion)) +
           QStringLiteral("Licence: MIT. Copyright (c) The NORAV_Zorevudo developers.\n\n") +
           QStringLiteral("Method: ") + reference + QStringLiteral(".\n\n") +
           QStringLiteral("Built with %1 and %2 for %3.\n")
               .arg(Compiler(), Qt_versions(), Platform()) +
           extended;
}

QString Help_title() { return QStringLiteral("Help"); }

QString Help_text() {
    // The literals join into one string, and only \n breaks a line: the Ctrl+Page Down entry spans
    // two literals but shows as one line.
    return QStringLiteral(
        "Worksheet\n"
        "Tab, Shift+Tab: the test scores, the retest scores, the notes, then the buttons.\n"
        "Enter in a score field: the next field, as Tab.\n"
        "The comma and the keypad's decimal key type the decimal point.\n"
        "Alt+C Compute, Alt+D Clear Data, Alt+V View Results, Alt+X Exit,\n"
        "Alt+N or Ctrl+N New Case, Alt+H or F1 Help, Alt+A About.\n"
        "\n"
        "Results viewer\n"
        "Alt+S or Ctrl+S Save Output, Alt+R Clear Results, Alt+W Return to Worksheet, Alt+X Exit.\n"
        "Ctrl+P Print All, Ctrl+E Export PDF, Ctrl+Shift+E Export Case Summary.\n"
        "F10 or Alt+P the Printer options... menu; Ctrl+Page Down and Ctrl+Page Up turn between "
        "the report and the change profile.\n"
        "\n"
        "Enter or Space presses the focused button.");
}

}  // namespace norav
