/*
 * Keeps a window's design on disk: opening, saving, the list of recent files and the question
 * before changes are lost. The design itself belongs to the window and is reached through hooks,
 * so nothing here touches a field. Open and Save do the work and hand a failure back as text,
 * while the menu actions wrap them in dialogs and message boxes. A successful Open or Save ends in
 * SetCurrentFile and AddRecent, and AddRecent refills the menu, so AddActions has to run before
 * either is called.
 */
#include "designer/DesignFiles.h"

#include "base/WholeFile.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <filesystem>

namespace crossover::designer {
namespace {

constexpr int MostRecentFiles = 8;
const QString RecentKey = QStringLiteral("recentDesigns");

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

DesignFiles::DesignFiles(QMainWindow& window, Hooks hooks)
    : QObject(&window)
    , window_(window)
    , hooks_(std::move(hooks)) {}

void DesignFiles::AddActions(QMenu* file) {
    file->addAction(QObject::tr("&Open…"), QKeySequence::Open, this, &DesignFiles::OpenFromDialog);
    recentMenu_ = file->addMenu(QObject::tr("Open &Recent"));
    FillRecentMenu();
    file->addAction(QObject::tr("&Save"), QKeySequence::Save, this, [this] {
        if (currentFile_.isEmpty()) {
            SaveFromDialog();
        } else if (const auto failure = Save(currentFile_)) {
            QMessageBox::warning(&window_, QObject::tr("Save"), *failure);
        }
    });
    file->addAction(QObject::tr("Save &As…"), QKeySequence::SaveAs, this,
                    [this] { SaveFromDialog(); });
}

// Both refusals return before the first hook that changes the window, so a bad file leaves design,
// title and recent list alone.
std::optional<QString> DesignFiles::Open(const QString& path) {
    auto read = designfile::ReadDesignFile(path.toStdString());
    if (!read) {
        return Q(read.error());
    }
    designfile::Design design = *read;
    if (const QString unknown = hooks_.unknownChoice(design); !unknown.isEmpty()) {
        return path + QStringLiteral(": ") + unknown;
    }
    for (designfile::WayDesign& way : design.ways) {
        // Absolute, as the commands read the design from a file of their own elsewhere.
        if (!way.driver.empty()) {
            // lexically_normal folds the dots by text alone: /a/designs/../drivers/w.frd becomes
            // /a/drivers/w.frd.
            way.driver = std::filesystem::absolute(
                             designfile::ResolvedFromDesign(way.driver, path.toStdString()))
                             .lexically_normal()
                             .string();
        }
    }
    // Shown before SetCurrentFile, which clears the modified mark: a mark raised while the fields
    // are being filled does not outlive the opening.
    hooks_.show(design);
    SetCurrentFile(path);
    AddRecent(path);
    return std::nullopt;
}

std::optional<QString> DesignFiles::Save(const QString& path) {
    designfile::Design design = hooks_.current();
    // Only this copy gets relative paths; the window keeps its absolute ones.
    for (designfile::WayDesign& way : design.ways) {
        way.driver = designfile::RelativeToDesign(way.driver, path.toStdString());
    }
    if (const auto written =
            base::WriteWholeFile(path.toStdString(), designfile::DesignText(design));
        !written) {
        return Q(written.error());
    }
    SetCurrentFile(path);
    AddRecent(path);
    return std::nullopt;
}

void DesignFiles::SetCurrentFile(const QString& path) {
    currentFile_ = path;
    window_.setWindowModified(false);
    window_.setWindowFilePath(path);
    // Qt puts an asterisk in place of [*] while the window is modified, so the title needs no
    // update of its own when the mark changes.
    window_.setWindowTitle(
        QObject::tr("%1[*] \u2014 VIRir designer").arg(QFileInfo(path).fileName()));
}

void DesignFiles::AddRecent(const QString& path) {
    QSettings settings;
    QStringList recent = settings.value(RecentKey).toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a known file to the front instead of listing it twice. A
    // ninth file makes nine entries for a moment, and the loop drops the oldest.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > MostRecentFiles) {
        recent.removeLast();
    }
    settings.setValue(RecentKey, recent);
    FillRecentMenu();
}

void DesignFiles::FillRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = QSettings().value(RecentKey).toStringList();
    for (const QString& path : recent) {
        // The path is captured by value, as the loop's reference is gone by the time the action is
        // chosen.
        recentMenu_->addAction(path, &window_, [this, path] {
            if (!ConfirmDiscard()) {
                return;
            }
            if (const auto failure = Open(path)) {
                QMessageBox::warning(&window_, QObject::tr("Open design"), *failure);
            }
        });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

bool DesignFiles::ConfirmDiscard() {
    if (!window_.isWindowModified()) {
        return true;
    }
    const auto answer = QMessageBox::question(
        &window_, QObject::tr("Unsaved changes"),
        QObject::tr("The design has changes that are not saved."),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        // Save returns a reason only on failure, hence the negation. A design without a file goes
        // through the dialog, and cancelling that counts as not saved, so the caller stops.
        return currentFile_.isEmpty() ? SaveFromDialog() : !Save(currentFile_);
    }
    return answer == QMessageBox::Discard;
}

void DesignFiles::OpenFromDialog() {
    if (!ConfirmDiscard()) {
        return;
    }
    const QString path = QFileDialog::getOpenFileName(&window_, QObject::tr("Open design"), {},
                                                      QObject::tr("Designs (*.json);;All (*)"));
    if (path.isEmpty()) {
        return;
    }
    if (const auto failure = Open(path)) {
        QMessageBox::warning(&window_, QObject::tr("Open design"), *failure);
    }
}

bool DesignFiles::SaveFromDialog() {
    const QString path = QFileDialog::getSaveFileName(
        &window_, QObject::tr("Save design"), currentFile_, QObject::tr("Designs (*.json)"));
    if (path.isEmpty()) {
        return false;
    }
    if (const auto failure = Save(path)) {
        QMessageBox::warning(&window_, QObject::tr("Save design"), *failure);
        return false;
    }
    return true;
}

} // namespace crossover::designer
