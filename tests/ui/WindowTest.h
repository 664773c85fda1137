#pragma once

#include "RecordingWindow.h"

#include <QObject>
#include <QTest>
#include <memory>

namespace crossover::ui {

// The base of a QtTest class whose every test works on a window of its own: a RecordingWindow
// with the point as separator, opened and active before each test and gone after it.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    // A fresh window in window_, open and with the keyboard; false when it never got it.
    bool OpenFreshWindow() {
        window_ = std::make_unique<RecordingWindow>(PointLocale());
        return OpenAndActivate(*window_);
    }

    std::unique_ptr<RecordingWindow> window_;

private slots:
    void init() { QVERIFY(OpenFreshWindow()); }
    void cleanup() { window_.reset(); }
};

} // namespace crossover::ui
