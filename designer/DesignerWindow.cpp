/*
 * Builds the designer's main window and turns each change of its fields into a picture, tables and
 * a tolerance band. Redraw is the centre: it reads the design, shows the nominal picture at once,
 * then asks two background runs for the slow parts. Each request carries the generation number
 * that Redraw raised, and TablesFinished and BandFinished show a result only if that number is
 * still current. The jobs hold copies of all they need, so the workers stay off the widgets.
 * Files, exports and the optimise dialog reach the same design through CurrentDesign, ShowDesign
 * and ApplyDesign.
 */
#include "designer/DesignerWindow.h"

#include "base/WholeFile.h"
#include "design/UsageError.h"
#include "designer/BackgroundPriority.h"
#include "designer/BomTable.h"
#include "designer/CommandFigures.h"
#include "designer/CommandTable.h"
#include "designer/DesignExports.h"
#include "designer/DesignFields.h"
#include "designer/DesignFiles.h"
#include "designer/FigureSheetView.h"
#include "designer/OptimiseDialog.h"
#include "designer/PlotView.h"
#include "designer/ReadableLabel.h"
#include "designer/SpinoramaView.h"
#include "plot/PlotFile.h"
#include "ui/Contrast.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <limits>

namespace crossover::designer {
namespace {

// SaveLayout writes the splitters' states under these keys and the constructor reads them back; a
// renamed key loses the layout users have saved.
const QString TablesSplitKey = QStringLiteral("layout/plotAndTables");
const QString FieldsSplitKey = QStringLiteral("layout/fieldsAndPlot");

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Unlike Q, this drops the spaces at both ends, so text sent through S and back through Q can come
// out shorter.
std::string S(const QString& text) {
    return text.trimmed().toStdString();
}

} // namespace

// The order matters. The widgets come first, then the two runs, then files_, whose hooks use
// fields_, then the menus, which use files_. Only after that can ShowDesign run, as it goes
// through Redraw and needs every one of them.
DesignerWindow::DesignerWindow(QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(tr("VIRir designer[*]"));
    setAccessibleName(tr("VIRir designer"));
    plot_ = new PlotView;
    cursor_ = new QLabel;
    cursor_->setAccessibleName(tr("Cursor reading"));
    cursor_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(plot_, &PlotView::CursorMoved, cursor_, &QLabel::setText);
    figuresView_ = new FigureSheetView(tr("Figures"));
    partsTable_ = MakeCommandTable(tr("Parts list"), {tr("Section"), tr("Designator"), tr("Kind"),
                                                      tr("Value"), tr("Series"), tr("Tolerance")});
    auto* partsTab = new QWidget;
    auto* partsLayout = new QVBoxLayout(partsTab);
    partsLayout->setContentsMargins(0, 0, 0, 0);
    partsWarnings_ = new ReadableLabel(tr("Parts warnings"), partsTab);
    partsWarnings_->SetHiddenWhenEmpty(true);
    partsWarnings_->hide();
    partsLayout->addWidget(partsWarnings_);
    partsLayout->addWidget(partsTable_, 1);
    noiseView_ = new FigureSheetView(tr("Noise and headroom"));
    bomTable_ = MakeBomTable();
    directivityView_ = new FigureSheetView(tr("Directivity"));
    directivityPlot_ = new SpinoramaView;
    // The curves beside their figures: the tab is wider than it is high.
    auto* directivityTab = new QSplitter(Qt::Horizontal);
    // How the early reflections are averaged, as response --cta2034 --early-reflections takes
    // it: a choice of the view, not of the design.
    earlyReflections_ = new QComboBox;
    for (const auto rule :
         {acoustic::EarlyReflectionsRule::Pooled, acoustic::EarlyReflectionsRule::Bounces}) {
        // The rule travels as the item's data and StartTables casts it back, so neither the order
        // nor the wording of the items carries meaning.
        earlyReflections_->addItem(QString::fromLatin1(acoustic::NameOf(rule).data()),
                                   static_cast<int>(rule));
    }
    earlyReflections_->setAccessibleName(tr("Early reflections averaged"));
    earlyReflections_->setToolTip(
        tr("pooled: the mean square of the 26 directions of the five bounces, as published "
           "curves are; bounces: the mean of the five bounces' own mean squares"));
    // Connected only after the items are in: the first addItem moves the index from -1 to 0 and
    // emits this signal, which would call Redraw before fields_ and the runs exist.
    connect(earlyReflections_, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    auto* directivityFigures = new QWidget;
    auto* directivityColumn = new QVBoxLayout(directivityFigures);
    directivityColumn->setContentsMargins(0, 0, 0, 0);
    auto* ruleRow = new QHBoxLayout;
    auto* ruleLabel = new QLabel(tr("Early reflections:"));
    ruleLabel->setBuddy(earlyReflections_);
    ruleRow->addWidget(ruleLabel);
    ruleRow->addWidget(earlyReflections_);
    ruleRow->addStretch(1);
    directivityColumn->addLayout(ruleRow);
    directivityColumn->addWidget(directivityView_, 1);
    directivityTab->addWidget(directivityPlot_);
    directivityTab->addWidget(directivityFigures);
    // The figures at their width, the picture the rest.
    directivityTab->setStretchFactor(0, 1);
    directivityTab->setStretchFactor(1, 0);
    directivityTab->setSizes({640, 600});
    directivityTab->setChildrenCollapsible(false);
    directivityTab->setAccessibleName(tr("Directivity plot and figures"));
    auto* tabs = new QTabWidget;
    tabs->addTab(figuresView_, tr("&Figures"));
    tabs->addTab(partsTab, tr("&Parts"));
    tabs->addTab(noiseView_, tr("&Noise && headroom"));
    tabs->addTab(bomTable_, tr("BO&M"));
    tabs->addTab(directivityTab, tr("D&irectivity"));
    tabs->setAccessibleName(tr("Figures and parts"));

    tablesSplit_ = new QSplitter(Qt::Vertical);
    auto* plotArea = new QWidget;
    auto* plotLayout = new QVBoxLayout(plotArea);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    plotLayout->addWidget(plot_, 1);
    plotLayout->addWidget(cursor_);
    plot_->setMinimumHeight(200);
    tablesSplit_->addWidget(plotArea);
    tablesSplit_->addWidget(tabs);
    tablesSplit_->setChildrenCollapsible(false);
    tablesSplit_->setStretchFactor(0, 3);
    tablesSplit_->setStretchFactor(1, 2);
    tablesSplit_->setAccessibleName(tr("Plot and tables"));

    // The fields scroll; the message about them stays in view beneath, whatever the height.
    auto* scroll = new QScrollArea;
    fields_ = new DesignFields;
    // Changed marks the window modified as well as redrawing. ShownChanged below only redraws, as
    // what is shown is not part of the design that gets saved.
    connect(fields_, &DesignFields::Changed, this, &DesignerWindow::Changed);
    connect(fields_, &DesignFields::ShownChanged, this, [this] { Redraw(); });
    connect(fields_, &DesignFields::DriverChosen, this,
            [this](std::size_t way, const QString& path) {
                if (const auto failure = SetDriver(way, path)) {
                    QMessageBox::warning(this, tr("Driver file"), *failure);
                }
            });
    scroll->setWidget(fields_);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no horizontal scroll bar, anything wider than the viewport would be out of reach, so
    // the area may not get narrower than its fields plus some room to spare.
    scroll->setMinimumWidth(scroll->widget()->sizeHint().width() + 24);
    // Only its fields take the focus, the first of them at start.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setAccessibleName(tr("Design fields"));
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(scroll, 1);
    message_ = new ReadableLabel(tr("Design message"), left);
    message_->setContentsMargins(6, 2, 6, 4);
    leftLayout->addWidget(message_);

    fieldsSplit_ = new QSplitter(Qt::Horizontal);
    fieldsSplit_->addWidget(left);
    fieldsSplit_->addWidget(tablesSplit_);
    fieldsSplit_->setStretchFactor(1, 1);
    fieldsSplit_->setChildrenCollapsible(false);
    setCentralWidget(fieldsSplit_);
    // Either handle saves both states, since SaveLayout writes the two keys together.
    for (QSplitter* split : {tablesSplit_, fieldsSplit_}) {
        connect(split, &QSplitter::splitterMoved, this, &DesignerWindow::SaveLayout);
    }

    progress_ = new QProgressBar;
    progress_->setRange(0, 0);
    progress_->setMaximumWidth(160);
    progress_->setAccessibleName(tr("Tolerance band in progress"));
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);
    bandProgressTimer_ = new QTimer(this);
    // The worker only counts in the shared progress object; the window looks at it every 50 ms, at
    // most 20 times a second, however fast the runs go.
    bandProgressTimer_->setInterval(50);
    connect(bandProgressTimer_, &QTimer::timeout, this, &DesignerWindow::ShowBandProgress);

    // The commands' figures search a fine grid and the parts list fits every section: a few
    // hundred milliseconds.
    tablesRun_ = std::make_unique<NewestRun<TablesJob, DesignTables>>(
        this,
        [](TablesJob job) {
            return RunDesignTables(job.design, job.standard, job.acoustic, job.rule);
        },
        [this](int generation, DesignTables tables) {
            TablesFinished(generation, std::move(tables));
        });
    bandRun_ = std::make_unique<NewestRun<BandJob, BandResult>>(
        this,
        [](BandJob job) {
            const auto outcome = AtBackgroundPriority([&] {
                // An empty probe is skipped. A set one runs on the worker just before the band is
                // computed.
                if (job.probe) {
                    job.probe();
                }
                return AddToleranceBand(job.picture, job.design, {job.stop, job.progress.get()});
            });
            // A stopped band comes back as a failure like any other and is told apart by its
            // reason alone. Comparing with the same constant keeps BandFinished's count of
            // cancelled bands apart from real errors.
            const bool cancelled = !outcome && outcome.error() == parts::CancelledReason;
            // The picture is moved out only now, after AddToleranceBand has worked on it in place,
            // so the result carries the nominal curves and the band together.
            return BandResult{std::move(job.picture), outcome, cancelled, job.progress->Now()};
        },
        [this](int generation, BandResult result) { BandFinished(generation, std::move(result)); },
        [this](BandJob& job) { PrepareBand(job); });
    files_ = new DesignFiles(
        *this, {[this] { return CurrentDesign(); },
                [this](const designfile::Design& design) { return fields_->UnknownChoice(design); },
                [this](const designfile::Design& design) { ShowDesign(design); }});
    // Has to follow files_, and to come before any design is opened: adding the file actions
    // creates the recent menu that Open refills.
    BuildMenus();

    designfile::Design ordinary;
    ordinary.corners = {"3k", "300", "3k", "300"};
    ShowDesign(ordinary);
    // The starting design is nobody's edit, so closing the window straight away asks nothing.
    setWindowModified(false);
    resize(1400, 900);
    const QSettings settings;
    // The plot three fifths of the height, the tables the rest, until the user moves the
    // handle; from then on as the user left it.
    tablesSplit_->setSizes({3000, 2000});
    // At a first start the key is missing, restoreState gets an empty array and changes nothing,
    // and the sizes above hold. They are proportions, not pixels: 3000 to 2000 gives the plot 3/5
    // of whatever height there is.
    tablesSplit_->restoreState(settings.value(TablesSplitKey).toByteArray());
    fieldsSplit_->restoreState(settings.value(FieldsSplitKey).toByteArray());
    fields_->FirstField()->setFocus();
}

void DesignerWindow::SaveLayout() {
    QSettings settings;
    settings.setValue(TablesSplitKey, tablesSplit_->saveState());
    settings.setValue(FieldsSplitKey, fieldsSplit_->saveState());
}

DesignerWindow::~DesignerWindow() {
    // Requested before the runs are stopped, so that a band under way can end early instead of
    // working through its remaining runs.
    bandStop_.request_stop();
    bandRun_->Stop();
    tablesRun_->Stop();
}

void DesignerWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    files_->AddActions(file);
    file->addSeparator();
    // Goes through close, so quitting passes closeEvent and its question about unsaved changes.
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* exports = menuBar()->addMenu(tr("&Export"));
    // Each export hands ExportFromDialog a file filter and a member function, so the path dialog
    // and the failure message exist once for all five.
    exports->addAction(tr("&SPICE deck…"), this, [this] {
        ExportFromDialog(tr("SPICE decks (*.cir)"), &DesignerWindow::ExportSpice);
    });
    exports->addAction(tr("&Plot as PNG or SVG…"), this, [this] {
        ExportFromDialog(tr("Pictures (*.png *.svg)"), &DesignerWindow::ExportPicture);
    });
    exports->addAction(tr("&FRD of the sum…"), this, [this] {
        ExportFromDialog(tr("FRD files (*.frd)"), &DesignerWindow::ExportSumFrd);
    });
    exports->addAction(tr("&BOM as CSV…"), this, [this] {
        ExportFromDialog(tr("CSV files (*.csv)"), &DesignerWindow::ExportBomCsv);
    });
    exports->addAction(tr("&KiCad netlist…"), this, [this] {
        ExportFromDialog(tr("KiCad netlists (*.net)"), &DesignerWindow::ExportKicad);
    });

    QMenu* designMenu = menuBar()->addMenu(tr("&Design"));
    designMenu->addAction(tr("&Optimise\u2026"), this, &DesignerWindow::OpenOptimiseDialog);
}

designfile::Design DesignerWindow::CurrentDesign() const {
    return fields_->Design();
}

// Leaves the modified mark to the caller: ApplyDesign sets it beforehand, while opening a file
// clears it afterwards. Passing true to Redraw says the whole design was replaced, so a refusal
// must not leave the previous design's curves standing.
void DesignerWindow::ShowDesign(const designfile::Design& design) {
    fields_->Show(design);
    Redraw(true);
    emit DesignChanged();
}

void DesignerWindow::ShowRefusalEverywhere(const QString& message) {
    plot::PlotData nothing;
    // The plot has no message area of its own here, so the reason is shown as the title of a
    // picture without curves.
    nothing.title = message.toStdString();
    plot_->SetPicture(std::move(nothing));
    figuresView_->ShowRefusal(message);
    noiseView_->ShowRefusal(message);
    directivityView_->ShowRefusal(message);
    directivityPlot_->Clear();
    FillCommandTable(partsTable_, {});
    partsWarnings_->SetMessage({});
    bomTable_->setRowCount(0);
}

QString DesignerWindow::PartsWarnings() const {
    return partsWarnings_->text();
}

// For a design that comes from elsewhere than a file. The mark is set first, so whoever listens to
// DesignChanged already finds the window modified.
void DesignerWindow::ApplyDesign(const designfile::Design& design) {
    setWindowModified(true);
    ShowDesign(design);
}

OptimiseDialog* DesignerWindow::OpenOptimiseDialog() {
    // One dialog is made at the first call and shown again by later ones. show does nothing
    // visible for a dialog already open behind the window, hence raise and activateWindow.
    if (optimiseDialog_ == nullptr) {
        optimiseDialog_ = new OptimiseDialog(*this);
    }
    optimiseDialog_->show();
    optimiseDialog_->raise();
    optimiseDialog_->activateWindow();
    return optimiseDialog_;
}

void DesignerWindow::Changed() {
    setWindowModified(true);
    Redraw();
    emit DesignChanged();
}

void DesignerWindow::Redraw(bool opened) {
    // Raised before anything can return, so results under way go stale even if the new design does
    // not read and starts no run. With tables of generation 7 running, an edit makes this 8, and
    // TablesFinished(7) then returns without touching a view.
    ++generation_;
    // A band running or waiting is of an older design: stopped at once, its result dropped.
    bandStop_.request_stop();
    bandRun_->Drop();
    const Toggles toggles = fields_->Shown();
    const base::Checked<ReadDesign> read = Read(CurrentDesign(), toggles);
    if (!read) {
        ShowMessage(Q(read.error()));
        // Half-typed input is refused often and briefly, so it does not blank the window; a design
        // replaced as a whole does, as the old curves would belong to another one.
        if (opened) {
            ShowRefusalEverywhere(Q(read.error()));
        } else {
            noiseView_->ShowRefusal(Q(read.error()));
        }
        progress_->hide();
        statusBar()->clearMessage();
        return; // typed: the curves, figures and parts of the last design that read stay
    }
    // Cleared before the tables are asked for, so that a refusal they report later is not wiped by
    // this call.
    ShowMessage({});
    plot::PlotData picture = NominalPicture(*read, toggles);
    // The plot gets its picture here, before the move into StartBand below empties the local one.
    // The user sees the nominal curves while the band is still being computed.
    plot_->SetPicture(picture);
    StartTables();
    // The band is drawn only on the electrical response. Acoustic switched on without any driver
    // still counts as electrical, so the band is computed then too.
    const bool electrical = !(read->hasDrivers && toggles.acoustic);
    if (toggles.band && electrical) {
        StartBand(*read, std::move(picture));
    } else {
        bandRun_->Drop();
        progress_->hide();
        statusBar()->clearMessage();
    }
}

void DesignerWindow::StartBand(const ReadDesign& design, plot::PlotData picture) {
    progress_->show();
    statusBar()->showMessage(tr("Tolerance band of 10,000 runs\u2026"));
    // A band still running was asked to stop by this change: the newest design's band starts as
    // soon as that worker has ended, within a block of runs.
    bandRun_->Ask(generation_, BandJob{design, std::move(picture), {}, {}, {}});
}

void DesignerWindow::PrepareBand(BandJob& job) {
    ++bandsStarted_;
    // A stop source stays stopped once asked, and Redraw has just asked the old one. A job holding
    // that token would end at once, so each band gets a new source, and later calls to
    // request_stop reach this band.
    bandStop_ = std::stop_source();
    // Shared between the job and the window: the worker counts into it while ShowBandProgress
    // reads it, and replacing it here leaves an older job its own object.
    bandProgress_ = std::make_shared<parts::RunProgress>();
    job.stop = bandStop_.get_token();
    job.progress = bandProgress_;
    job.probe = bandStartProbe_;
    progress_->setRange(0, 0); // busy until the first runs are counted
    bandProgressTimer_->start();
}

void DesignerWindow::ShowBandProgress() {
    const auto [done, total] = bandProgress_->Now();
    // Nothing has been counted yet, so the bar stays in its busy state; a range of 0 to 0 means
    // just that to QProgressBar.
    if (total == 0) {
        return;
    }
    // The bar counts in int: the window's 10,000 runs and their passes fit many times over.
    const auto most = static_cast<std::size_t>(std::numeric_limits<int>::max());
    progress_->setRange(0, static_cast<int>(std::min(total, most)));
    progress_->setValue(static_cast<int>(std::min(done, most)));
}

void DesignerWindow::BandFinished(int generation, BandResult result) {
    // The run handed back has ended; the newest design's, if one waited, has started.
    lastBandRuns_ = result.runs;
    bandsCancelled_ += result.cancelled ? 1 : 0;
    // Done before the generation is checked, as a stopped or outdated band must also take its
    // progress bar away. If a newer band is already running, the bar and the timer are left to it.
    if (!bandRun_->Busy()) {
        bandProgressTimer_->stop();
        progress_->hide();
        statusBar()->clearMessage();
    }
    if (generation != generation_) {
        return; // of a design changed since, stopped or finished before it saw the stop
    }
    if (!result.outcome) {
        ShowMessage(Q(result.outcome.error()));
        return;
    }
    ++bandsShown_;
    // Replaces the whole picture, not just a layer, as the result holds the nominal curves as
    // well. That is right only for the current generation, hence the check above.
    plot_->SetPicture(result.picture);
}

void DesignerWindow::StartTables() {
    const Toggles toggles = fields_->Shown();
    // Everything the worker needs is read from the widgets here and copied into the job, so typing
    // during the run cannot alter it.
    tablesRun_->Ask(generation_, TablesJob{CurrentDesign(), toggles.standard, toggles.acoustic,
                                           static_cast<acoustic::EarlyReflectionsRule>(
                                               earlyReflections_->currentData().toInt())});
}

// Each result is handled on its own, so a refusal in one does not keep the others from being
// shown. Response, parts and bill of materials share the one message line in that order, and the
// last refusal among them is what stays there.
void DesignerWindow::TablesFinished(int generation, DesignTables result) {
    if (generation != generation_) {
        return; // of a design changed since
    }
    // The response at the listener where there is one, with what the electrical response warns
    // of; else the electrical response.
    const base::Checked<evaluation::ElectricalResponse>& electrical = result.electrical;
    std::optional<std::string> refused;
    // Two levels to tell apart: an empty optional means no acoustic response was asked for or
    // possible, so the electrical one is shown, while a present but failed one is a refusal and
    // does not fall back to it.
    if (result.acoustic) {
        if (*result.acoustic) {
            figuresView_->Show(AcousticSheet(**result.acoustic, result.inputs,
                                             electrical ? WarningsOf(electrical->warnings)
                                                        : std::vector<std::string>{}));
        } else {
            refused = result.acoustic->error();
        }
    } else if (electrical) {
        figuresView_->Show(ElectricalSheet(*electrical));
    } else {
        refused = electrical.error();
    }
    if (refused) {
        ShowMessage(Q(*refused));
        figuresView_->ShowRefusal(Q(*refused));
    }
    if (result.parts.ok()) {
        std::vector<QStringList> rows;
        for (const auto& row : PartRows(*result.parts, result.inputs.series)) {
            QStringList cells;
            for (const std::string& cell : row) {
                cells << Q(cell);
            }
            rows.push_back(cells);
        }
        FillCommandTable(partsTable_, rows);
        QStringList warnings;
        for (const std::string& warning : WarningsOf(result.parts->warnings)) {
            warnings << tr("Warning: %1").arg(Q(warning));
        }
        partsWarnings_->SetMessage(warnings.join('\n'));
    } else {
        ShowMessage(Q(result.parts.error()));
    }
    QStringList refusals;
    // Pointers to the reasons avoid copies and let null stand for success; they point into result,
    // which lives until the function returns. When noise and headroom fail for the same reason, it
    // is listed once.
    for (const std::string* reason : {result.noise ? nullptr : &result.noise.error(),
                                      result.headroom ? nullptr : &result.headroom.error()}) {
        if (reason != nullptr && !refusals.contains(Q(*reason))) {
            refusals << Q(*reason);
        }
    }
    if (refusals.isEmpty()) {
        // The sheet combines both results, so it is built only when neither was refused; with one
        // failing, dereferencing it here would be invalid.
        noiseView_->Show(NoiseHeadroomSheet(*result.noise, *result.headroom, result.inputs));
    } else {
        noiseView_->ShowRefusal(refusals.join('\n'));
    }
    if (result.bom.ok()) {
        FillBomTable(bomTable_, *result.bom);
    } else {
        ShowMessage(Q(result.bom.error()));
    }
    // A design without drivers has no curves off axis: the tab says so, the design is not
    // at fault.
    if (result.directivity.ok()) {
        directivityView_->Show(result.directivity->sheet);
        directivityPlot_->SetPicture(std::move(result.directivity->picture));
    } else {
        directivityView_->ShowRefusal(Q(result.directivity.error()));
        plot::SpinoramaPicture reason;
        // As with the main plot, the reason becomes the title of an empty picture, so curves of an
        // earlier design do not remain beside the refusal.
        reason.title = result.directivity.error();
        directivityPlot_->SetPicture(std::move(reason));
    }
}

void DesignerWindow::ShowMessage(const QString& message) {
    message_->SetMessage(message);
    ColourMessage();
}

void DesignerWindow::ColourMessage() {
    // The constructor makes partsWarnings_ before message_, so this one test covers both labels
    // used below.
    if (message_ == nullptr) {
        return; // a palette change while the window is being built
    }
    // A fault in red where red reads on the theme's background, as the calculator's window
    // colours its marks; else black or white.
    const QColor alarm = ui::ReadableOn(this->palette().color(QPalette::Window),
                                        QColor(0xb0, 0x00, 0x20), ui::TextContrast);
    for (QWidget* label : std::initializer_list<QWidget*>{message_, partsWarnings_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, alarm);
        label->setPalette(palette);
    }
}

// A change of theme can make the chosen red unreadable, so the colour is worked out again. The new
// palettes go to the labels and not to the window, so this does not call itself in a loop.
void DesignerWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        ColourMessage();
    }
    QMainWindow::changeEvent(event);
}

QString DesignerWindow::Message() const {
    return message_->text();
}

std::optional<QString> DesignerWindow::OpenDesign(const QString& path) {
    return files_->Open(path);
}

std::optional<QString> DesignerWindow::SaveDesign(const QString& path) {
    return files_->Save(path);
}

// Tries the file on a copy of the design first, and the fields change only if that copy reads;
// otherwise the reason is returned and they stay as they were. The way must be a valid index into
// the design's ways, as it is not checked here.
std::optional<QString> DesignerWindow::SetDriver(std::size_t way, const QString& path) {
    designfile::Design trial = CurrentDesign();
    trial.ways[way].driver = S(QFileInfo(path).absoluteFilePath());
    trial.ways[way].polar.clear(); // the file takes the polar set's place
    if (const auto read = Read(trial, {}); !read) {
        return Q(read.error());
    }
    // The absolute form is stored, so the field does not depend on the working directory: w.frd
    // chosen from /home/a becomes /home/a/w.frd.
    fields_->SetDriverPath(way, QFileInfo(path).absoluteFilePath());
    return std::nullopt;
}

// ConfirmDiscard is false when the user cancels or a chosen save does not succeed, and ignoring
// the event then keeps the window and its changes.
void DesignerWindow::closeEvent(QCloseEvent* event) {
    if (files_->ConfirmDiscard()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void DesignerWindow::ExportFromDialog(
    const QString& filter, std::optional<QString> (DesignerWindow::*write)(const QString&)) {
    const QString path = QFileDialog::getSaveFileName(this, tr("Export"), {}, filter);
    // An empty path means the dialog was cancelled, which is not a failure and needs no message.
    if (path.isEmpty()) {
        return;
    }
    if (const auto failure = (this->*write)(path)) {
        QMessageBox::warning(this, tr("Export"), *failure);
    }
}

std::optional<QString> DesignerWindow::ExportSpice(const QString& path) {
    return ExportText(SpiceDeckOf, path);
}

// Writes the picture the plot holds at that moment, including a band that has arrived. The text
// exports instead read the fields afresh.
std::optional<QString> DesignerWindow::ExportPicture(const QString& path) {
    if (const auto written =
            plot::WritePlot(QFile::encodeName(path).toStdString(), plot_->Picture(), {});
        !written) {
        return Q(written.error());
    }
    return std::nullopt;
}

std::optional<QString> DesignerWindow::ExportSumFrd(const QString& path) {
    return ExportText(SumFrdOf, path);
}

std::optional<QString> DesignerWindow::ExportBomCsv(const QString& path) {
    return ExportText(BomCsvOf, path);
}

std::optional<QString> DesignerWindow::ExportKicad(const QString& path) {
    return ExportText(KicadNetlistOf, path);
}

std::optional<QString>
DesignerWindow::ExportText(base::Checked<std::string> (*text)(const evaluation::DesignInputs&),
                           const QString& path) {
    Toggles toggles = fields_->Shown();
    // The exported text comes from the inputs alone, so the band is switched off; the other
    // choices, such as standard values, still apply as shown.
    toggles.band = false;
    const base::Checked<ReadDesign> read = Read(CurrentDesign(), toggles);
    if (!read) {
        return Q(read.error());
    }
    const base::Checked<std::string> contents = text(read->inputs);
    if (!contents) {
        return Q(contents.error());
    }
    // Reached only with complete contents, so a refused design or a failed conversion leaves an
    // existing file at this path untouched.
    if (const auto written = base::WriteWholeFile(QFile::encodeName(path).toStdString(), *contents);
        !written) {
        return Q(written.error());
    }
    return std::nullopt;
}

} // namespace crossover::designer
