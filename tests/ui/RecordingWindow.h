#pragma once

#include "ui/CrossoverWindow.h"

#include <QLocale>
#include <QString>
#include <QTest>
#include <QWidget>
#include <string_view>
#include <utility>
#include <vector>

namespace crossover {

// The calculator's window with a log of every caption that the calculator writes, in order, so
// that a test sees how often a section is recomputed and not only what it shows at the end.
class RecordingWindow : public CrossoverWindow {
public:
    explicit RecordingWindow(const QLocale& regionalSettings)
        : CrossoverWindow(regionalSettings) {}

    std::vector<std::pair<QString, QString>> writes; // label, caption

    void SetCaption(std::string_view labelName, std::string_view caption) override {
        writes.emplace_back(QString::fromUtf8(labelName.data(), std::ssize(labelName)),
                            QString::fromUtf8(caption.data(), std::ssize(caption)));
        CrossoverWindow::SetCaption(labelName, caption);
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

} // namespace crossover
