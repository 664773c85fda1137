#pragma once

#include "designer/DesignEvaluation.h"
#include "designer/DesignTables.h"
#include "designer/NewestRun.h"
#include "designfile/DesignFile.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QStyle;
class QTableWidget;
class QTimer;

namespace crossover::designer {

class DesignFields;
class DesignFiles;
class FigureSheetView;
class OptimiseDialog;
class PlotView;
class ReadableLabel;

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
    // The figures of response, and those of noise and headroom, as tables people read.
    FigureSheetView* FiguresView() const { return figuresView_; }
    FigureSheetView* NoiseView() const { return noiseView_; }
    // What the commands warned of the design's parts, shown above the parts list.
    QString PartsWarnings() const;
    QTableWidget* BomTable() const { return bomTable_; }
    // Until the newest band is shown or dropped.
    bool BandRunning() const { return bandRun_->Busy(); }
    // How many band runs were started and how many were shown; one not shown was cancelled by
    // a later change.
    // The figures and parts tables are filled on a worker after each change.
    bool TablesRunning() const { return tablesRun_->Busy(); }
    int BandsStarted() const { return bandsStarted_; }
    int BandsShown() const { return bandsShown_; }
    // How many band runs a later change stopped part-way, and the runs of the last band whose
    // worker has ended, done of total: short of the total when it was stopped.
    int BandsCancelled() const { return bandsCancelled_; }
    parts::RunProgress::Count LastBandRuns() const { return lastBandRuns_; }
    // Called on the band's worker, where the band's runs are about to start: where it runs and
    // at which priority can be seen from there, and holding it there holds the band.
    void SetBandStartProbe(std::function<void()> probe) { bandStartProbe_ = std::move(probe); }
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
    // The fields set at once to the design, as from the optimiser's answer: the design
    // modified, the curves redrawn.
    void ApplyDesign(const designfile::Design& design);

signals:
    // Any change of the design the fields hold, typed or opened.
    void DesignChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TablesJob {
        designfile::Design design;
        bool standard;
        bool acoustic;
    };
    struct BandJob {
        ReadDesign design;
        plot::PlotData picture;
        std::stop_token stop;
        std::shared_ptr<parts::RunProgress> progress;
        std::function<void()> probe; // SetBandStartProbe's, called as the runs start
    };
    struct BandResult {
        plot::PlotData picture;
        base::Checked<void> outcome;
        bool cancelled;
        parts::RunProgress::Count runs; // done of the total when it ended
    };

    void BuildMenus();
    void Changed(); // a field changed: redraw now, tables and band after
    // The nominal curves, the figures, the parts, the band when asked. A design just opened that
    // is refused clears the curves and the tables, which would otherwise show the design before
    // it; a field being typed keeps the last design's until it reads again.
    void Redraw(bool opened = false);
    void ShowRefusalEverywhere(const QString& message);
    void SaveLayout();
    void StartBand(const ReadDesign& design, plot::PlotData picture);
    void PrepareBand(BandJob& job);
    void BandFinished(int generation, BandResult result);
    void ShowBandProgress();
    void StartTables();
    void TablesFinished(int generation, DesignTables tables);
    void ShowMessage(const QString& message);
    void ColourMessage();
    // The export's text for the design as it stands, written whole to path; the reason when not.
    std::optional<QString>
    ExportText(base::Checked<std::string> (*text)(const evaluation::DesignInputs&),
               const QString& path);
    void ExportFromDialog(const QString& filter,
                          std::optional<QString> (DesignerWindow::*write)(const QString&));

    DesignFields* fields_ = nullptr;
    PlotView* plot_ = nullptr;
    QLabel* cursor_ = nullptr;
    ReadableLabel* message_ = nullptr;
    ReadableLabel* partsWarnings_ = nullptr;
    QSplitter* tablesSplit_ = nullptr;
    QSplitter* fieldsSplit_ = nullptr;
    QProgressBar* progress_ = nullptr;
    FigureSheetView* figuresView_ = nullptr;
    QTableWidget* partsTable_ = nullptr;
    FigureSheetView* noiseView_ = nullptr;
    QTableWidget* bomTable_ = nullptr;
    DesignFiles* files_ = nullptr;
    OptimiseDialog* optimiseDialog_ = nullptr;
    int generation_ = 0;
    int bandsStarted_ = 0;
    int bandsShown_ = 0;
    // The newest design's tables and band, each on a worker of its own.
    std::unique_ptr<NewestRun<TablesJob, DesignTables>> tablesRun_;
    std::unique_ptr<NewestRun<BandJob, BandResult>> bandRun_;
    // The running band's hold: the next change asks it to stop, and the bar shows its runs.
    std::stop_source bandStop_;
    std::shared_ptr<parts::RunProgress> bandProgress_;
    QTimer* bandProgressTimer_ = nullptr;
    int bandsCancelled_ = 0;
    parts::RunProgress::Count lastBandRuns_{0, 0};
    std::function<void()> bandStartProbe_;
};

} // namespace crossover::designer
