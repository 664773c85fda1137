// The program started where no display can be opened: one line that says so, and status 1
// rather than an abort; asked for --help or --version, its line and status 0, no display needed.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <string_view>

// The program's name as its message starts; the designer's build gives its own.
#ifndef VIRIR_PROGRAM_NAME
#define VIRIR_PROGRAM_NAME "virir"
#endif

namespace {

struct Surroundings {
    const char* display;        // null: unset
    const char* waylandDisplay; // null: unset
};

} // namespace

Q_DECLARE_METATYPE(Surroundings)

class NoDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void saysSoInOneLineAndExitsWithStatus1_data() {
        QTest::addColumn<Surroundings>("surroundings");
        QTest::addColumn<QString>("named");
        QTest::newRow("no display variables") << Surroundings{nullptr, nullptr} << "DISPLAY";
        // No X server listens on display 1999 of this machine: its socket would be X1999.
        QTest::newRow("X display that does not answer")
            << Surroundings{":1999", nullptr} << ":1999";
        QTest::newRow("Wayland socket that does not exist")
            << Surroundings{nullptr, "virir-test-no-such-socket"} << "virir-test-no-such-socket";
    }

    void saysSoInOneLineAndExitsWithStatus1() {
        QFETCH(Surroundings, surroundings);
        QFETCH(QString, named);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test itself runs on the offscreen platform; the program must choose its own.
        for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            environment.remove(QString::fromLatin1(variable));
        }
        if (surroundings.display != nullptr) {
            environment.insert("DISPLAY", surroundings.display);
        }
        if (surroundings.waylandDisplay != nullptr) {
            environment.insert("WAYLAND_DISPLAY", surroundings.waylandDisplay);
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VIRIR_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished();
            QFAIL("the program opened a window or hung");
        }
        QCOMPARE(program.exitStatus(), QProcess::NormalExit); // not killed by a signal
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        const QString message = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(message.startsWith(VIRIR_PROGRAM_NAME ": cannot open the display"),
                 qPrintable(message));
        QVERIFY2(message.endsWith('\n') && message.count('\n') == 1, qPrintable(message));
        QVERIFY2(message.contains(named), qPrintable(message));
    }

    void helpAndVersionPrintALineAndExit_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("starts");
        QTest::newRow("help") << "--help"
                              << (std::string_view(VIRIR_PROGRAM_NAME) == "virir"
                                      ? "virir: the component calculator"
                                      : VIRIR_PROGRAM_NAME " [DESIGN]: the whole crossover");
        QTest::newRow("version") << "--version" << VIRIR_PROGRAM_NAME " " VIRIR_VERSION;
    }

    void helpAndVersionPrintALineAndExit() {
        QFETCH(QString, option);
        QFETCH(QString, starts);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            environment.remove(QString::fromLatin1(variable));
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VIRIR_PROGRAM), {option});
        QVERIFY(program.waitForStarted());
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished();
            QFAIL("the program opened a window or hung");
        }
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardError(), QByteArray());
        const QString line = QString::fromLocal8Bit(program.readAllStandardOutput());
        QVERIFY2(line.startsWith(starts), qPrintable(line));
        QVERIFY2(line.endsWith('\n') && line.count('\n') == 1, qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "NoDisplayTest.moc"
