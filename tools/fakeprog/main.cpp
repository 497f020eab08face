// A stand-in for one of the suite's programs in end-to-end tests. Copied into
// a test prefix under the program's name ("plyman.exe"), it
//   - appends what it was started with to "<itself>.log": a line "start",
//     then "pid=", "cwd=" and one "arg=" line per argument, then "end";
//   - opens a window titled with the text of "<itself>.title" (when that
//     file exists), so that the launcher can find and raise it;
//   - shows that window only after ZEL_FAKEPROG_SHOW_DELAY_MS (default 0)
//     ms, like a program that takes a while to start;
//   - quits by itself after ZEL_FAKEPROG_LIFETIME_MS (default 60000) ms, so
//     that a test that forgets it leaves nothing running for long.

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QLabel>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();

    QFile log(self + QStringLiteral(".log"));
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        QByteArray text = "start\npid=" + QByteArray::number(QCoreApplication::applicationPid())
                          + "\ncwd=" + QDir::currentPath().toUtf8() + "\n";
        for (int i = 1; i < argc; ++i)
            text += QByteArray("arg=") + argv[i] + "\n";
        text += "end\n";
        log.write(text);
        log.close();
    }

    QLabel window;
    QFile title(self + QStringLiteral(".title"));
    if (title.open(QIODevice::ReadOnly)) {
        window.setWindowTitle(QString::fromUtf8(title.readAll()).trimmed());
        window.setText(window.windowTitle());
        window.resize(320, 120);
        QTimer::singleShot(qEnvironmentVariableIntValue("ZEL_FAKEPROG_SHOW_DELAY_MS"), &window, &QWidget::show);
    }
    bool ok = false;
    const int lifetime = qEnvironmentVariableIntValue("ZEL_FAKEPROG_LIFETIME_MS", &ok);
    QTimer::singleShot(ok ? lifetime : 60000, &app, &QCoreApplication::quit);
    return app.exec();
}
