#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel window("NORAV_Zorevudo.EXE: Regression-based T scores for change when retesting with the NORAV");
    window.setWindowTitle(window.text());
    window.show();
    return app.exec();
}
