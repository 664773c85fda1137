/*
 * Filters Qt's messages by severity through an installed handler, which hands critical and fatal
 * ones on to the handler that stood before it.
 */
#include "plot/ToolkitNotices.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace crossover::plot {
namespace {

QtMessageHandler& Previous() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void PassOnlySevere(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtCriticalMsg && type != QtFatalMsg) {
        return;
    }
    if (Previous() != nullptr) {
        Previous()(type, context, message);
    } else { // the toolkit had its built-in handler, which it does not hand out
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

} // namespace

void QuietenToolkitNotices() {
    const QtMessageHandler previous = qInstallMessageHandler(PassOnlySevere);
    // On a repeated call the handler returned is PassOnlySevere itself; stored as the previous
    // one, it would call itself without end.
    if (previous != PassOnlySevere) {
        Previous() = previous;
    }
}

} // namespace crossover::plot
