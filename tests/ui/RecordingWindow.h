#pragma once

#include "ui/CrossoverWindow.h"

#include <QLabel>
#include <QLocale>
#include <QString>
#include <QTest>
#include <QWidget>
#include <utility>
#include <vector>

namespace crossover::ui {

// The calculator's window with a log of every caption that the calculator writes, in order, so
// that a test sees how often a section is recomputed and not only what it shows at the end.
class RecordingWindow : public CrossoverWindow {
public:
    explicit RecordingWindow(const QLocale& regionalSettings)
        : CrossoverWindow(regionalSettings) {}

    std::vector<std::pair<QString, QString>> writes; // label, caption

protected:
    void ShowValue(QLabel& label, const QString& caption, const QString& spokenName) override {
        writes.emplace_back(label.objectName(), caption);
        CrossoverWindow::ShowValue(label, caption, spokenName);
    }
};

// Regional settings with the point as decimal separator, whatever the machine's are.
inline QLocale PointLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

template <typename Control> Control* FindControl(const QWidget& window, const QString& name) {
    return window.findChild<Control*>(name, Qt::FindDirectChildrenOnly);
}

// Opens the window as the program does and waits until it has the keyboard.
inline bool OpenAndActivate(CrossoverWindow& window) {
    window.Open();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace crossover::ui
