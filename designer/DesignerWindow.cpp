#include "designer/DesignerWindow.h"

#include "circuit/OpAmpTypes.h"
#include "design/UsageError.h"
#include "design/WholeFile.h"
#include "design/plot/PlotFile.h"
#include "designer/BackgroundPriority.h"
#include "designer/BomTable.h"
#include "designer/CommandTable.h"
#include "designer/FigureRows.h"
#include "designer/FileDrop.h"
#include "designer/NoiseHeadroomPanel.h"
#include "designer/OptimiseDialog.h"
#include "designer/PartRows.h"
#include "designer/PlotView.h"
#include "parts/SectionFit.h"
#include "parts/StandardSeries.h"
#include "ui/Contrast.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>

namespace crossover::designer {
namespace {

constexpr std::array<const char*, 4> CornerLabels{"&High corner", "Mid-high c&orner",
                                                  "Mid-lo&w corner", "&Low corner"};
constexpr std::array<const char*, 3> WayTitles{"Tweeter (high way)", "Mid-range (mid way)",
                                               "Woofer (low way)"};
constexpr int MostRecentFiles = 8;
const QString RecentKey = QStringLiteral("recentDesigns");

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.trimmed().toStdString();
}

// A line edit that takes a driver file dropped onto it.
class DriverEdit : public FileDrop<QLineEdit> {
public:
    explicit DriverEdit(std::function<void(const QString&)> dropped)
        : FileDrop(std::move(dropped)) {
        setPlaceholderText(QObject::tr("no driver: flat"));
    }
};

// A way's box, which takes a driver file dropped anywhere on it.
using WayBox = FileDrop<QGroupBox>;

QComboBox* SeriesBox(const QString& name) {
    auto* box = new QComboBox;
    for (const parts::Series series : parts::AllSeries) {
        box->addItem(Q(std::string(parts::NameOf(series))));
    }
    box->setAccessibleName(name);
    return box;
}

// The op-amp types of the analyses, by the name their row goes by.
QComboBox* OpAmpTypeBox() {
    auto* box = new QComboBox;
    for (const circuit::OpAmpFigures& type : circuit::OpAmpTypes) {
        box->addItem(Q(std::string(type.name)));
    }
    box->setAccessibleName(QObject::tr("Op-amp type"));
    box->setToolTip(QObject::tr("The type whose datasheet figures the op-amp model, the noise "
                                "and the headroom take"));
    return box;
}

// The command's standard output written whole to path, or its message.
std::optional<QString> WriteCommandOutput(const std::vector<std::string>& head,
                                          const designfile::Design& design,
                                          const std::vector<std::string>& tail,
                                          const QString& path) {
    const CommandText text = RunCommand(head, design, tail);
    if (!text) {
        return Q(text.error());
    }
    try {
        design::WriteWholeFile(path.toStdString(), *text);
    } catch (const design::RunError& error) {
        return Q(error.what());
    }
    return std::nullopt;
}

} // namespace

DesignerWindow::DesignerWindow(QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(tr("VIRir designer[*]"));
    setAccessibleName(tr("VIRir designer"));
    plot_ = new PlotView;
    cursor_ = new QLabel;
    cursor_->setAccessibleName(tr("Cursor reading"));
    cursor_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(plot_, &PlotView::CursorMoved, cursor_, &QLabel::setText);
    figuresTable_ = MakeCommandTable(tr("Figures"), {tr("Figure"), tr("Value")});
    partsTable_ = MakeCommandTable(tr("Parts list"), {tr("Section"), tr("Designator"), tr("Kind"),
                                                      tr("Value"), tr("Series"), tr("Tolerance")});
    noisePanel_ = new NoiseHeadroomPanel;
    bomTable_ = MakeBomTable();
    auto* tabs = new QTabWidget;
    tabs->addTab(figuresTable_, tr("&Figures"));
    tabs->addTab(partsTable_, tr("&Parts"));
    tabs->addTab(noisePanel_, tr("&Noise && headroom"));
    tabs->addTab(bomTable_, tr("BO&M"));
    tabs->setAccessibleName(tr("Figures and parts"));

    auto* right = new QSplitter(Qt::Vertical);
    auto* plotArea = new QWidget;
    auto* plotLayout = new QVBoxLayout(plotArea);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    plotLayout->addWidget(plot_, 1);
    plotLayout->addWidget(cursor_);
    right->addWidget(plotArea);
    right->addWidget(tabs);
    right->setStretchFactor(0, 2);
    right->setStretchFactor(1, 1);

    auto* scroll = new QScrollArea;
    scroll->setWidget(BuildFields());
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(scroll->widget()->sizeHint().width() + 24);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(scroll);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    progress_ = new QProgressBar;
    progress_->setRange(0, 0);
    progress_->setMaximumWidth(160);
    progress_->setAccessibleName(tr("Tolerance band in progress"));
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);
    bandProgressTimer_ = new QTimer(this);
    bandProgressTimer_->setInterval(50);
    connect(bandProgressTimer_, &QTimer::timeout, this, &DesignerWindow::ShowBandProgress);

    connect(&bandWatcher_, &QFutureWatcher<BandResult>::finished, this,
            &DesignerWindow::BandFinished);
    connect(&tablesWatcher_, &QFutureWatcher<TablesResult>::finished, this,
            &DesignerWindow::TablesFinished);
    BuildMenus();

    designfile::Design ordinary;
    ordinary.corners = {"3k", "300", "3k", "300"};
    ShowDesign(ordinary);
    setWindowModified(false);
    resize(1400, 900);
}

DesignerWindow::~DesignerWindow() {
    bandStop_.request_stop();
    pendingBand_.reset();
    pendingTables_.reset();
    bandWatcher_.waitForFinished();
    tablesWatcher_.waitForFinished();
}

QWidget* DesignerWindow::BuildFields() {
    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);

    auto* circuitBox = new QGroupBox(tr("Crossover"));
    auto* form = new QFormLayout(circuitBox);
    for (std::size_t s = 0; s < corners_.size(); ++s) {
        corners_[s] = new QLineEdit;
        corners_[s]->setAccessibleName(tr(CornerLabels[s]).remove('&'));
        corners_[s]->setToolTip(tr("A frequency as the companion reads it: 2500, 2.5k, 2.5kHz"));
        form->addRow(tr(CornerLabels[s]), corners_[s]);
        connect(corners_[s], &QLineEdit::textChanged, this, &DesignerWindow::Changed);
    }
    capacitors_ = SeriesBox(tr("Capacitor series"));
    resistors_ = SeriesBox(tr("Resistor series"));
    opAmp_ = new QComboBox;
    opAmp_->addItems({QStringLiteral("single-pole"), QStringLiteral("ideal")});
    opAmp_->setAccessibleName(tr("Op-amp model"));
    form->addRow(tr("&Capacitors"), capacitors_);
    form->addRow(tr("&Resistors"), resistors_);
    opAmpType_ = OpAmpTypeBox();
    form->addRow(tr("Op-&amps"), opAmp_);
    form->addRow(tr("Op-amp t&ype"), opAmpType_);
    for (QComboBox* box : {capacitors_, resistors_, opAmp_, opAmpType_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &DesignerWindow::Changed);
    }
    column->addWidget(circuitBox);

    for (std::size_t w = 0; w < ways_.size(); ++w) {
        const auto dropped = [this, w](const QString& path) {
            if (const auto failure = SetDriver(w, path)) {
                QMessageBox::warning(this, tr("Driver file"), *failure);
            }
        };
        auto* box = new WayBox(dropped, tr(WayTitles[w]));
        box->setAccessibleName(tr(WayTitles[w]));
        auto* wayForm = new QFormLayout(box);
        WayFields& way = ways_[w];
        way.driver = new DriverEdit(dropped);
        way.driver->setAccessibleName(tr("%1 driver file").arg(tr(WayTitles[w])));
        way.driver->setReadOnly(true);
        auto* browse = new QPushButton(tr("Open…"));
        browse->setAccessibleName(tr("Open the %1 driver file").arg(tr(WayTitles[w])));
        auto* clear = new QPushButton(tr("None"));
        clear->setAccessibleName(tr("No %1 driver").arg(tr(WayTitles[w])));
        connect(browse, &QPushButton::clicked, this, [this, dropped] {
            const QString path = QFileDialog::getOpenFileName(
                this, tr("Driver response"), {}, tr("Driver responses (*.frd *.txt);;All (*)"));
            if (!path.isEmpty()) {
                dropped(path);
            }
        });
        connect(clear, &QPushButton::clicked, this, [this, w] { ways_[w].driver->clear(); });
        auto* driverRow = new QHBoxLayout;
        driverRow->addWidget(way.driver, 1);
        driverRow->addWidget(browse);
        driverRow->addWidget(clear);
        wayForm->addRow(tr("Driver"), driverRow);
        way.phase = new QComboBox;
        // The design's word is the item's data; the empty word, the commands' default, is
        // shown as what it does rather than as a blank.
        way.phase->addItem(tr("automatic"), QString());
        for (const char* phase : {"measured", "minimum"}) {
            way.phase->addItem(QString::fromLatin1(phase), QString::fromLatin1(phase));
        }
        way.phase->setAccessibleName(tr("%1 phase used").arg(tr(WayTitles[w])));
        way.phase->setToolTip(tr("automatic: the file's phase when it has one, else minimum"));
        wayForm->addRow(tr("Phase"), way.phase);
        way.delay = new QLineEdit;
        way.delay->setPlaceholderText(QStringLiteral("e.g. 0.1ms"));
        way.delay->setAccessibleName(tr("%1 delay").arg(tr(WayTitles[w])));
        wayForm->addRow(tr("Delay"), way.delay);
        way.offset = new QLineEdit;
        way.offset->setPlaceholderText(QStringLiteral("e.g. 30mm"));
        way.offset->setAccessibleName(tr("%1 offset").arg(tr(WayTitles[w])));
        wayForm->addRow(tr("Offset"), way.offset);
        way.level = new QLineEdit;
        way.level->setPlaceholderText(QStringLiteral("dB, e.g. -2"));
        way.level->setAccessibleName(tr("%1 level trim").arg(tr(WayTitles[w])));
        wayForm->addRow(tr("Level"), way.level);
        way.reversed = new QCheckBox(tr("Reversed polarity"));
        way.reversed->setAccessibleName(tr("%1 reversed polarity").arg(tr(WayTitles[w])));
        wayForm->addRow(way.reversed);
        for (QLineEdit* edit : {way.driver, way.delay, way.offset, way.level}) {
            connect(edit, &QLineEdit::textChanged, this, &DesignerWindow::Changed);
        }
        connect(way.phase, &QComboBox::currentIndexChanged, this, &DesignerWindow::Changed);
        connect(way.reversed, &QCheckBox::toggled, this, &DesignerWindow::Changed);
        column->addWidget(box);
    }

    auto* viewBox = new QGroupBox(tr("Shown"));
    auto* viewForm = new QFormLayout(viewBox);
    band_ = new QLineEdit;
    band_->setPlaceholderText(QStringLiteral("LOW-HIGH, e.g. 200-10k"));
    band_->setAccessibleName(tr("Band of the sum's figures"));
    viewForm->addRow(tr("&Band"), band_);
    connect(band_, &QLineEdit::textChanged, this, &DesignerWindow::Changed);
    acoustic_ = new QCheckBox(tr("A&coustic (with drivers)"));
    acoustic_->setChecked(true);
    standard_ = new QCheckBox(tr("&Standard parts"));
    tolerance_ = new QCheckBox(tr("&Tolerance band"));
    for (QCheckBox* box : {acoustic_, standard_, tolerance_}) {
        box->setAccessibleName(box->text().remove('&'));
        viewForm->addRow(box);
        connect(box, &QCheckBox::toggled, this, [this] { Redraw(); });
    }
    column->addWidget(viewBox);

    message_ = new QLabel;
    message_->setWordWrap(true);
    message_->setAccessibleName(tr("Design message"));
    column->addWidget(message_);
    column->addStretch(1);
    return fields;
}

void DesignerWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open…"), QKeySequence::Open, this, &DesignerWindow::OpenFromDialog);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    FillRecentMenu();
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] {
        if (currentFile_.isEmpty()) {
            SaveFromDialog();
        } else if (const auto failure = SaveDesign(currentFile_)) {
            QMessageBox::warning(this, tr("Save"), *failure);
        }
    });
    file->addAction(tr("Save &As…"), QKeySequence::SaveAs, this, [this] { SaveFromDialog(); });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* exports = menuBar()->addMenu(tr("&Export"));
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
    designfile::Design design;
    for (std::size_t s = 0; s < corners_.size(); ++s) {
        design.corners[s] = S(corners_[s]->text());
    }
    design.capacitors = S(capacitors_->currentText());
    design.resistors = S(resistors_->currentText());
    design.opAmp = S(opAmp_->currentText());
    design.opAmpType = S(opAmpType_->currentText());
    for (std::size_t w = 0; w < ways_.size(); ++w) {
        const WayFields& way = ways_[w];
        design.ways[w] = {S(way.driver->text()),
                          S(way.phase->currentData().toString()),
                          S(way.delay->text()),
                          S(way.offset->text()),
                          S(way.level->text()),
                          way.reversed->isChecked(),
                          way.stages};
    }
    design.band = S(band_->text());
    return design;
}

void DesignerWindow::ShowDesign(const designfile::Design& design) {
    showing_ = true;
    for (std::size_t s = 0; s < corners_.size(); ++s) {
        corners_[s]->setText(Q(design.corners[s]));
    }
    const parts::FitOptions defaults;
    const auto choose = [](QComboBox* box, const std::string& name, std::string_view fallback) {
        const int index = box->findText(Q(name.empty() ? std::string(fallback) : name));
        box->setCurrentIndex(index < 0 ? 0 : index);
    };
    choose(capacitors_, design.capacitors, parts::NameOf(defaults.capacitors));
    choose(resistors_, design.resistors, parts::NameOf(defaults.resistors));
    choose(opAmp_, design.opAmp, "single-pole");
    // A type by its dual's name or in any case stands under its row's name.
    const auto type = circuit::FindOpAmpType(design.opAmpType);
    choose(opAmpType_, type ? std::string(type->name) : std::string(), circuit::DiagramOpAmp.name);
    for (std::size_t w = 0; w < ways_.size(); ++w) {
        const designfile::WayDesign& source = design.ways[w];
        WayFields& way = ways_[w];
        way.driver->setText(Q(source.driver));
        way.phase->setCurrentIndex(std::max(0, way.phase->findData(Q(source.phase))));
        way.delay->setText(Q(source.delay));
        way.offset->setText(Q(source.offset));
        way.level->setText(Q(source.level));
        way.reversed->setChecked(source.reversed);
        way.stages = source.stages;
    }
    band_->setText(Q(design.band));
    showing_ = false;
    Redraw();
    emit DesignChanged();
}

void DesignerWindow::SetCorners(const std::array<std::string, 4>& corners) {
    showing_ = true;
    for (std::size_t s = 0; s < corners_.size(); ++s) {
        corners_[s]->setText(Q(corners[s]));
    }
    showing_ = false;
    setWindowModified(true);
    Redraw();
    emit DesignChanged();
}

OptimiseDialog* DesignerWindow::OpenOptimiseDialog() {
    if (optimiseDialog_ == nullptr) {
        optimiseDialog_ = new OptimiseDialog(*this);
    }
    optimiseDialog_->show();
    optimiseDialog_->raise();
    optimiseDialog_->activateWindow();
    return optimiseDialog_;
}

void DesignerWindow::Changed() {
    if (showing_) {
        return;
    }
    setWindowModified(true);
    Redraw();
    emit DesignChanged();
}

void DesignerWindow::Redraw() {
    ++generation_;
    // A band running or waiting is of an older design: stopped at once, its result dropped.
    bandStop_.request_stop();
    pendingBand_.reset();
    const Toggles toggles{acoustic_->isChecked(), standard_->isChecked(), tolerance_->isChecked()};
    const circuit::Checked<ReadDesign> read = Read(CurrentDesign(), toggles);
    if (!read) {
        ShowMessage(Q(read.error()));
        noisePanel_->ShowRefusal(Q(read.error()));
        return; // the curves, figures and parts of the last design that read stay
    }
    ShowMessage({});
    plot::PlotData picture = NominalPicture(*read, toggles);
    plot_->SetPicture(picture);
    StartTables();
    const bool electrical = !(read->hasDrivers && toggles.acoustic);
    if (toggles.band && electrical) {
        StartBand(*read, std::move(picture));
    } else {
        pendingBand_.reset();
        progress_->hide();
        statusBar()->clearMessage();
    }
}

void DesignerWindow::StartBand(const ReadDesign& design, plot::PlotData picture) {
    progress_->show();
    statusBar()->showMessage(tr("Tolerance band of 10,000 runs\u2026"));
    // A band still running was asked to stop by this change: the newest design's band starts as
    // soon as that worker has ended, within a block of runs.
    pendingBand_ = PendingBand{generation_, design, std::move(picture)};
    if (!bandBusy_) {
        StartPendingBand();
    }
}

void DesignerWindow::StartPendingBand() {
    bandBusy_ = true;
    ++bandsStarted_;
    PendingBand band = std::move(*pendingBand_);
    pendingBand_.reset();
    bandStop_ = std::stop_source();
    bandProgress_ = std::make_shared<parts::RunProgress>();
    progress_->setRange(0, 0); // busy until the first runs are counted
    bandProgressTimer_->start();
    bandWatcher_.setFuture(QtConcurrent::run(
        [band = std::move(band), stop = bandStop_.get_token(), progress = bandProgress_]() mutable {
            const auto outcome = AtBackgroundPriority([&] {
                return AddToleranceBand(band.picture, band.design, {stop, progress.get()});
            });
            const bool cancelled = !outcome && outcome.error() == parts::CancelledReason;
            return BandResult{band.generation, std::move(band.picture), outcome, cancelled};
        }));
}

void DesignerWindow::ShowBandProgress() {
    const auto [done, total] = bandProgress_->Now();
    if (total == 0) {
        return;
    }
    // The bar counts in int: the window's 10,000 runs and their passes fit many times over.
    const auto most = static_cast<std::size_t>(std::numeric_limits<int>::max());
    progress_->setRange(0, static_cast<int>(std::min(total, most)));
    progress_->setValue(static_cast<int>(std::min(done, most)));
}

void DesignerWindow::BandFinished() {
    const BandResult result = bandWatcher_.result();
    bandBusy_ = false;
    lastBandRuns_ = bandProgress_->Now();
    bandsCancelled_ += result.cancelled ? 1 : 0;
    if (pendingBand_) {
        StartPendingBand();
    }
    if (!bandBusy_) {
        bandProgressTimer_->stop();
        progress_->hide();
        statusBar()->clearMessage();
    }
    if (result.generation != generation_) {
        return; // of a design changed since, stopped or finished before it saw the stop
    }
    if (!result.outcome) {
        ShowMessage(Q(result.outcome.error()));
        return;
    }
    ++bandsShown_;
    plot_->SetPicture(result.picture);
}

void DesignerWindow::StartTables() {
    // The commands' figures search a fine grid and the parts list fits every section: a few
    // hundred milliseconds, on a worker, the newest design's run after the one running.
    pendingTables_ = PendingTables{generation_, CurrentDesign(), standard_->isChecked()};
    if (!tablesBusy_) {
        StartPendingTables();
    }
}

void DesignerWindow::StartPendingTables() {
    tablesBusy_ = true;
    PendingTables tables = std::move(*pendingTables_);
    pendingTables_.reset();
    tablesWatcher_.setFuture(QtConcurrent::run([tables = std::move(tables)] {
        return TablesResult{tables.generation, RunDesignTables(tables.design, tables.standard)};
    }));
}

void DesignerWindow::TablesFinished() {
    const TablesResult finished = tablesWatcher_.result();
    const DesignTables& result = finished.tables;
    tablesBusy_ = false;
    if (pendingTables_) {
        StartPendingTables();
    }
    if (finished.generation != generation_) {
        return; // of a design changed since
    }
    if (result.response.ok()) {
        std::vector<QStringList> rows;
        for (const auto& [name, value] : FigureRows(result.response.value())) {
            rows.push_back({Q(name), Q(value)});
        }
        FillCommandTable(figuresTable_, rows);
    } else {
        ShowMessage(Q(result.response.error()));
    }
    if (result.parts.ok()) {
        std::vector<QStringList> rows;
        for (const auto& row : PartRows(result.parts.value())) {
            QStringList cells;
            for (const std::string& cell : row) {
                cells << Q(cell);
            }
            rows.push_back(cells);
        }
        FillCommandTable(partsTable_, rows);
    } else {
        ShowMessage(Q(result.parts.error()));
    }
    noisePanel_->Show(result.noise, result.headroom);
    if (result.bom.ok()) {
        FillBomTable(bomTable_, result.bom.value());
    } else {
        ShowMessage(Q(result.bom.error()));
    }
}

void DesignerWindow::ShowMessage(const QString& message) {
    message_->setText(message);
    ColourMessage();
}

void DesignerWindow::ColourMessage() {
    // A fault in red where red reads on the theme's background, as the calculator's window
    // colours its marks; else black or white.
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, ReadableOn(this->palette().color(QPalette::Window),
                                                      QColor(0xb0, 0x00, 0x20), TextContrast));
    message_->setPalette(palette);
}

void DesignerWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        ColourMessage();
    }
    QMainWindow::changeEvent(event);
}

QString DesignerWindow::Message() const {
    return message_->text();
}

// A choice the window's lists do not hold would be shown as their first item and saved as that:
// the file is refused instead, as the commands refuse it, naming its key and what it may be.
QString DesignerWindow::UnknownChoice(const designfile::Design& design) const {
    const auto offered = [](const QComboBox* box, bool byData) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            const QString item = byData ? box->itemData(i).toString() : box->itemText(i);
            if (!item.isEmpty()) {
                items << item;
            }
        }
        return items;
    };
    const auto check = [&](const char* key, const std::string& value, const QComboBox* box,
                           bool byData) -> QString {
        const QString text = Q(value);
        if (value.empty() || (byData ? box->findData(text) : box->findText(text)) >= 0) {
            return {};
        }
        return QStringLiteral("%1 \"%2\" is none of %3")
            .arg(QString::fromLatin1(key), text, offered(box, byData).join(QStringLiteral(", ")));
    };
    QString unknown = check("capacitors", design.capacitors, capacitors_, false);
    unknown = unknown.isEmpty() ? check("resistors", design.resistors, resistors_, false) : unknown;
    unknown = unknown.isEmpty() ? check("opamp", design.opAmp, opAmp_, false) : unknown;
    if (unknown.isEmpty() && !design.opAmpType.empty() &&
        !circuit::FindOpAmpType(design.opAmpType)) {
        unknown = check("opamp-type", design.opAmpType, opAmpType_, false);
    }
    for (std::size_t w = 0; w < ways_.size() && unknown.isEmpty(); ++w) {
        const std::string key =
            "ways." + std::string(circuit::NameOf(static_cast<circuit::Output>(w))) + ".phase";
        unknown = check(key.c_str(), design.ways[w].phase, ways_[w].phase, true);
    }
    return unknown;
}

std::optional<QString> DesignerWindow::OpenDesign(const QString& path) {
    auto read = designfile::ReadDesignFile(path.toStdString());
    if (!read) {
        return Q(read.error());
    }
    designfile::Design design = *read;
    if (const QString unknown = UnknownChoice(design); !unknown.isEmpty()) {
        return path + QStringLiteral(": ") + unknown;
    }
    for (designfile::WayDesign& way : design.ways) {
        // Absolute, as the commands read the design from a file of their own elsewhere.
        if (!way.driver.empty()) {
            way.driver = std::filesystem::absolute(
                             designfile::ResolvedFromDesign(way.driver, path.toStdString()))
                             .lexically_normal()
                             .string();
        }
    }
    ShowDesign(design);
    SetCurrentFile(path);
    AddRecent(path);
    return std::nullopt;
}

std::optional<QString> DesignerWindow::SaveDesign(const QString& path) {
    designfile::Design design = CurrentDesign();
    for (designfile::WayDesign& way : design.ways) {
        way.driver = designfile::RelativeToDesign(way.driver, path.toStdString());
    }
    try {
        design::WriteWholeFile(path.toStdString(), designfile::DesignText(design));
    } catch (const design::RunError& error) {
        return Q(error.what());
    }
    SetCurrentFile(path);
    AddRecent(path);
    return std::nullopt;
}

std::optional<QString> DesignerWindow::SetDriver(std::size_t way, const QString& path) {
    designfile::Design trial = CurrentDesign();
    trial.ways[way].driver = S(QFileInfo(path).absoluteFilePath());
    if (const auto read = Read(trial, {}); !read) {
        return Q(read.error());
    }
    ways_[way].driver->setText(QFileInfo(path).absoluteFilePath());
    return std::nullopt;
}

void DesignerWindow::SetCurrentFile(const QString& path) {
    currentFile_ = path;
    setWindowModified(false);
    setWindowFilePath(path);
    setWindowTitle(tr("%1[*] \u2014 VIRir designer").arg(QFileInfo(path).fileName()));
}

void DesignerWindow::AddRecent(const QString& path) {
    QSettings settings;
    QStringList recent = settings.value(RecentKey).toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > MostRecentFiles) {
        recent.removeLast();
    }
    settings.setValue(RecentKey, recent);
    FillRecentMenu();
}

void DesignerWindow::FillRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = QSettings().value(RecentKey).toStringList();
    for (const QString& path : recent) {
        recentMenu_->addAction(path, this, [this, path] {
            if (!ConfirmDiscard()) {
                return;
            }
            if (const auto failure = OpenDesign(path)) {
                QMessageBox::warning(this, tr("Open design"), *failure);
            }
        });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

bool DesignerWindow::ConfirmDiscard() {
    if (!isWindowModified()) {
        return true;
    }
    const auto answer = QMessageBox::question(
        this, tr("Unsaved changes"), tr("The design has changes that are not saved."),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        return currentFile_.isEmpty() ? SaveFromDialog() : !SaveDesign(currentFile_);
    }
    return answer == QMessageBox::Discard;
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
    if (ConfirmDiscard()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void DesignerWindow::OpenFromDialog() {
    if (!ConfirmDiscard()) {
        return;
    }
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open design"), {}, tr("Designs (*.json);;All (*)"));
    if (path.isEmpty()) {
        return;
    }
    if (const auto failure = OpenDesign(path)) {
        QMessageBox::warning(this, tr("Open design"), *failure);
    }
}

bool DesignerWindow::SaveFromDialog() {
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save design"), currentFile_, tr("Designs (*.json)"));
    if (path.isEmpty()) {
        return false;
    }
    if (const auto failure = SaveDesign(path)) {
        QMessageBox::warning(this, tr("Save design"), *failure);
        return false;
    }
    return true;
}

void DesignerWindow::ExportFromDialog(
    const QString& filter, std::optional<QString> (DesignerWindow::*write)(const QString&)) {
    const QString path = QFileDialog::getSaveFileName(this, tr("Export"), {}, filter);
    if (path.isEmpty()) {
        return;
    }
    if (const auto failure = (this->*write)(path)) {
        QMessageBox::warning(this, tr("Export"), *failure);
    }
}

std::optional<QString> DesignerWindow::ExportSpice(const QString& path) {
    const CommandText text = RunCommand(
        {"spice"}, CurrentDesign(),
        standard_->isChecked() ? std::vector<std::string>{"--standard", "-o", path.toStdString()}
                               : std::vector<std::string>{"-o", path.toStdString()});
    return text.ok() ? std::nullopt : std::optional(Q(text.error()));
}

std::optional<QString> DesignerWindow::ExportPicture(const QString& path) {
    if (const auto written =
            plot::WritePlot(QFile::encodeName(path).toStdString(), plot_->Picture(), {});
        !written) {
        return Q(written.error());
    }
    return std::nullopt;
}

std::optional<QString> DesignerWindow::ExportSumFrd(const QString& path) {
    return WriteCommandOutput(
        {"response"}, CurrentDesign(),
        standard_->isChecked()
            ? std::vector<std::string>{"--standard", "--sweep", "--format", "frd"}
            : std::vector<std::string>{"--sweep", "--format", "frd"},
        path);
}

std::optional<QString> DesignerWindow::ExportBomCsv(const QString& path) {
    return WriteCommandOutput({"bom"}, CurrentDesign(), {"--format", "csv"}, path);
}

std::optional<QString> DesignerWindow::ExportKicad(const QString& path) {
    // kicad writes its netlist itself, whole or not at all, as spice writes its deck.
    const CommandText text = RunCommand({"kicad"}, CurrentDesign(), {"-o", path.toStdString()});
    return text.ok() ? std::nullopt : std::optional(Q(text.error()));
}

} // namespace crossover::designer
