// The yardstick for the start-up ratio: the least a Qt Widgets program can
// show, a main window holding a text box.
#include <QApplication>
#include <QMainWindow>
#include <QTextEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Bare Qt window"));
    w.setCentralWidget(new QTextEdit);
    w.resize(800, 600);
    w.show();
    return app.exec();
}
