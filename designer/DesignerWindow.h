#pragma once

#include "designer/DesignEvaluation.h"
#include "designer/DesignTables.h"
#include "designfile/DesignFile.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableWidget;
class QTimer;

namespace crossover::designer {

class OptimiseDialog;
class NoiseHeadroomPanel;
class PlotView;

// The whole crossover on one screen: the design's fields on the left, the response plot, and
// the figures and parts below it. Every number comes from the companion's commands and
// libraries; the window only reads its fields into a design and shows what they give.
class DesignerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit DesignerWindow(QWidget* parent = nullptr);
    ~DesignerWindow() override;

    // The design as the fields hold it, drivers' paths absolute.
    designfile::Design CurrentDesign() const;
    void ShowDesign(const designfile::Design& design);

    // Opens the design file; its one-line message when it cannot be read, the window's design
    // left as it was.
    std::optional<QString> OpenDesign(const QString& path);
    // Saves to path through the one file writer; the message when it fails.
    std::optional<QString> SaveDesign(const QString& path);
    // Puts the driver file on the way (0 high, 1 mid, 2 low); its message when the file cannot
    // be read as a driver, the way keeping the driver it had.
    std::optional<QString> SetDriver(std::size_t way, const QString& path);

    // The message of the design's fault shown under the fields, empty when none.
    QString Message() const;
    PlotView* Plot() const { return plot_; }
    QTableWidget* PartsTable() const { return partsTable_; }
    QTableWidget* FiguresTable() const { return figuresTable_; }
    NoiseHeadroomPanel* NoisePanel() const { return noisePanel_; }
    QTableWidget* BomTable() const { return bomTable_; }
    // Until the newest band is shown or dropped.
    bool BandRunning() const { return bandBusy_; }
    // How many band runs were started and how many were shown; one not shown was cancelled by
    // a later change.
    // The figures and parts tables are filled on a worker after each change.
    bool TablesRunning() const { return tablesBusy_; }
    int BandsStarted() const { return bandsStarted_; }
    int BandsShown() const { return bandsShown_; }
    // How many band runs a later change stopped part-way, and the runs of the last band whose
    // worker has ended, done of total: short of the total when it was stopped.
    int BandsCancelled() const { return bandsCancelled_; }
    parts::RunProgress::Count LastBandRuns() const { return lastBandRuns_; }
    bool IsModified() const { return isWindowModified(); }

    // Export, as the commands write: the deck of spice, the picture of plot, an FRD of the sum.
    std::optional<QString> ExportSpice(const QString& path);
    std::optional<QString> ExportPicture(const QString& path);
    std::optional<QString> ExportSumFrd(const QString& path);
    // The bill of materials as bom --format csv writes it, the board as kicad writes it.
    std::optional<QString> ExportBomCsv(const QString& path);
    std::optional<QString> ExportKicad(const QString& path);

    // The optimiser's dialog beside the window, shown; one for the window's life.
    OptimiseDialog* OpenOptimiseDialog();
    // The corners' fields set at once, as typed: the design modified, the curves redrawn.
    void SetCorners(const std::array<std::string, 4>& corners);

signals:
    // Any change of the design the fields hold, typed or opened.
    void DesignChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct WayFields {
        QLineEdit* driver;
        QComboBox* phase;
        QLineEdit* delay;
        QLineEdit* offset;
        QLineEdit* level;
        QCheckBox* reversed;
        // The way's stages as the design file gave them: not edited here yet, but kept, so that
        // saving the design keeps them.
        std::vector<std::string> stages;
    };
    struct PendingBand {
        int generation;
        ReadDesign design;
        plot::PlotData picture;
    };
    struct PendingTables {
        int generation;
        designfile::Design design;
        bool standard;
    };
    struct TablesResult {
        int generation;
        DesignTables tables;
    };
    struct BandResult {
        int generation;
        plot::PlotData picture;
        circuit::Checked<void> outcome;
        bool cancelled;
    };

    QWidget* BuildFields();
    // The first of the design's series, op-amp and phase choices that the window does not
    // offer, as "key \"value\" is none of ..."; empty when it offers them all.
    QString UnknownChoice(const designfile::Design& design) const;
    void BuildMenus();
    void Changed(); // a field changed: redraw now, tables and band after
    void Redraw();  // the nominal curves, the figures, the parts, the band when asked
    void StartBand(const ReadDesign& design, plot::PlotData picture);
    void StartPendingBand();
    void BandFinished();
    void ShowBandProgress();
    void StartTables();
    void StartPendingTables();
    void TablesFinished();
    void ShowMessage(const QString& message);
    void ColourMessage();
    void AddRecent(const QString& path);
    void FillRecentMenu();
    bool ConfirmDiscard();
    void SetCurrentFile(const QString& path);
    void OpenFromDialog();
    bool SaveFromDialog();
    void ExportFromDialog(const QString& filter,
                          std::optional<QString> (DesignerWindow::*write)(const QString&));

    std::array<QLineEdit*, 4> corners_{};
    QComboBox* capacitors_ = nullptr;
    QComboBox* resistors_ = nullptr;
    QComboBox* opAmp_ = nullptr;
    QComboBox* opAmpType_ = nullptr;
    std::array<WayFields, 3> ways_{};
    QLineEdit* band_ = nullptr;
    QCheckBox* acoustic_ = nullptr;
    QCheckBox* standard_ = nullptr;
    QCheckBox* tolerance_ = nullptr;
    PlotView* plot_ = nullptr;
    QLabel* cursor_ = nullptr;
    QLabel* message_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTableWidget* figuresTable_ = nullptr;
    QTableWidget* partsTable_ = nullptr;
    NoiseHeadroomPanel* noisePanel_ = nullptr;
    QTableWidget* bomTable_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    OptimiseDialog* optimiseDialog_ = nullptr;
    QString currentFile_;
    bool showing_ = false; // fields being filled from a design: no change to react to
    int generation_ = 0;
    int bandsStarted_ = 0;
    int bandsShown_ = 0;
    // A worker's run, until its result has been taken on the window's thread.
    bool bandBusy_ = false;
    bool tablesBusy_ = false;
    std::optional<PendingBand> pendingBand_;
    std::optional<PendingTables> pendingTables_;
    QFutureWatcher<TablesResult> tablesWatcher_;
    QFutureWatcher<BandResult> bandWatcher_;
    // The running band's hold: the next change asks it to stop, and the bar shows its runs.
    std::stop_source bandStop_;
    std::shared_ptr<parts::RunProgress> bandProgress_;
    QTimer* bandProgressTimer_ = nullptr;
    int bandsCancelled_ = 0;
    parts::RunProgress::Count lastBandRuns_{0, 0};
};

} // namespace crossover::designer
