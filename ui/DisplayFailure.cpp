/*
 * Holds back Qt's messages while a guard object lives. The constructor installs HoldMessage, which
 * stores each message, except that a fatal one ends the process with a single line on stderr. The
 * destructor puts the earlier handler back and replays the stored messages in order. The store and
 * the earlier handler are shared by the whole process, so active guards must not overlap.
 */
#include "ui/DisplayFailure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace crossover::ui {
namespace {

// The log context holds bare pointers that need not outlive the handler call, so the strings are
// copied.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

// A message handler is a plain function, so what it holds lives here while start-up runs.
std::vector<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;
const char* programName = "virir";

QByteArray Described(const char* variable) {
    const QByteArray value = qgetenv(variable);
    return value.isEmpty() ? QByteArray() : QByteArray(variable) + "=" + value;
}

[[noreturn]] void ReportAndExit() {
    QByteArray where = Described("DISPLAY");
    const QByteArray wayland = Described("WAYLAND_DISPLAY");
    // With both variables set, the text reads like "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0".
    if (!wayland.isEmpty()) {
        where += (where.isEmpty() ? "" : ", ") + wayland;
    }
    if (where.isEmpty()) {
        where = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    std::fprintf(stderr, "%s: cannot open the display (%s)\n", programName, where.constData());
    std::fflush(stderr);
    // Nothing of the half-made application may run on: no destructors, no exit handlers.
    std::_Exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Qt aborts once the handler returns from a fatal message, so the exit has to happen in here.
    if (type == QtFatalMsg) {
        ReportAndExit();
    }
    heldMessages.push_back(
        {type, context.category, context.file, context.function, context.line, text});
}

bool PlatformNamed(int argc, const char* const* argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

DisplayFailure::DisplayFailure(int argc, const char* const* argv, const char* program)
    : active_(!PlatformNamed(argc, argv)) {
    if (active_) {
        programName = program;
        previousHandler = qInstallMessageHandler(&HoldMessage);
    }
}

DisplayFailure::~DisplayFailure() {
    if (!active_) {
        return;
    }
    // This must come before the replay: otherwise each replayed message would land in HoldMessage
    // and grow the vector during the loop.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : heldMessages) {
        const QMessageLogContext context(
            held.file.isEmpty() ? nullptr : held.file.constData(), held.line,
            held.function.isEmpty() ? nullptr : held.function.constData(),
            held.category.isEmpty() ? "default" : held.category.constData());
        qt_message_output(held.type, context, held.text);
    }
    heldMessages.clear();
}

} // namespace crossover::ui
