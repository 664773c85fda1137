/*
 * Picks Qt's platform by changing the process's own environment.
 */
#include "plot/GuiPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace crossover::plot {

void EnsureGuiPlatform() {
    // Set but empty counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
}

} // namespace crossover::plot
