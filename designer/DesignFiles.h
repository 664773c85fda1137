#pragma once

#include "designfile/DesignFile.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QMainWindow;
class QMenu;

namespace crossover::designer {

// The window's design files: Open, Open Recent (the last eight, in the settings), Save and
// Save As, the file's name in the title, and the question before unsaved changes are lost. The
// window's modified mark is the design's. Driver paths and polar sets' folders are absolute in the
// window and relative to the file in it.
class DesignFiles : public QObject {
    Q_OBJECT

public:
    // What the files need of the window: its design, the first choice of a design its fields do
    // not offer (empty when none), and a design shown in it.
    struct Hooks {
        std::function<designfile::Design()> current;
        std::function<QString(const designfile::Design&)> unknownChoice;
        std::function<void(const designfile::Design&)> show;
    };

    DesignFiles(QMainWindow& window, Hooks hooks);

    // The File menu's actions for the files.
    void AddActions(QMenu* file);

    // Opens the design file; its one-line message when it cannot be read, the window's design
    // left as it was.
    std::optional<QString> Open(const QString& path);
    // Saves to path through the one file writer; the message when it fails.
    std::optional<QString> Save(const QString& path);
    // True when the window's design may go: not modified, saved, or its changes discarded.
    bool ConfirmDiscard();
    const QString& CurrentFile() const { return currentFile_; }

private:
    void SetCurrentFile(const QString& path);
    void AddRecent(const QString& path);
    void FillRecentMenu();
    void OpenFromDialog();
    bool SaveFromDialog();

    QMainWindow& window_;
    Hooks hooks_;
    QMenu* recentMenu_ = nullptr;
    QString currentFile_;
};

} // namespace crossover::designer
