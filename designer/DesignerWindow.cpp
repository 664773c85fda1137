#include "designer/DesignerWindow.h"

#include "design/UsageError.h"
#include "design/WholeFile.h"
#include "design/plot/PlotFile.h"
#include "designer/BackgroundPriority.h"
#include "designer/PlotView.h"
#include "parts/SectionFit.h"
#include "parts/StandardSeries.h"
#include "ui/Contrast.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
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

std::string Shortest(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string CellText(const nlohmann::json& value) {
    if (value.is_null()) {
        return "-";
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        return Shortest(value.get<double>());
    }
    return value.dump();
}

void Flatten(const nlohmann::json& value, const std::string& name,
             std::vector<std::pair<std::string, std::string>>& rows) {
    const auto join = [&name](const std::string& key) {
        return name.empty() ? key : name + "." + key;
    };
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            Flatten(item, join(key), rows);
        }
    } else if (value.is_array() && !value.empty() && value.front().is_object()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            const nlohmann::json& item = value[i];
            const std::string key =
                item.contains("output") ? CellText(item["output"]) : std::to_string(i);
            Flatten(item, join(key), rows);
        }
    } else if (value.is_array()) {
        std::string text;
        for (const auto& item : value) {
            text += (text.empty() ? "" : " - ") + CellText(item);
        }
        rows.emplace_back(name, text);
    } else {
        rows.emplace_back(name, CellText(value));
    }
}

// A line edit that takes a driver file dropped onto it.
class DriverEdit : public QLineEdit {
public:
    explicit DriverEdit(std::function<void(const QString&)> dropped)
        : dropped_(std::move(dropped)) {
        setAcceptDrops(true);
        setPlaceholderText(QObject::tr("no driver: flat"));
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
        }
    }
    void dropEvent(QDropEvent* event) override {
        const auto urls = event->mimeData()->urls();
        if (!urls.isEmpty() && urls.front().isLocalFile()) {
            event->acceptProposedAction();
            dropped_(urls.front().toLocalFile());
        }
    }

private:
    std::function<void(const QString&)> dropped_;
};

// A way's box, which takes a driver file dropped anywhere on it.
class WayBox : public QGroupBox {
public:
    WayBox(const QString& title, std::function<void(const QString&)> dropped)
        : QGroupBox(title)
        , dropped_(std::move(dropped)) {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
        }
    }
    void dropEvent(QDropEvent* event) override {
        const auto urls = event->mimeData()->urls();
        if (!urls.isEmpty() && urls.front().isLocalFile()) {
            event->acceptProposedAction();
            dropped_(urls.front().toLocalFile());
        }
    }

private:
    std::function<void(const QString&)> dropped_;
};

QComboBox* SeriesBox(const QString& name) {
    auto* box = new QComboBox;
    for (const parts::Series series : parts::AllSeries) {
        box->addItem(Q(std::string(parts::NameOf(series))));
    }
    box->setAccessibleName(name);
    return box;
}

// Copies the selected cells, or the whole table, as tab-separated lines with the header.
void CopyTable(QTableWidget* table) {
    QString text;
    const bool all = table->selectedItems().isEmpty();
    for (int c = 0; c < table->columnCount(); ++c) {
        text += (c ? "\t" : "") + table->horizontalHeaderItem(c)->text();
    }
    text += '\n';
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        bool selected = all;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            cells << (item ? item->text() : QString());
            selected = selected || (item && item->isSelected());
        }
        if (selected) {
            text += cells.join('\t') + '\n';
        }
    }
    QApplication::clipboard()->setText(text);
}

QTableWidget* Table(const QString& name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setAccessibleName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false); // Tab leaves the table; the arrows move within it
    // In the command's order until a header is clicked.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(false);
    auto* copy = new QAction(QObject::tr("&Copy"), table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, table, [table] { CopyTable(table); });
    table->addAction(copy);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    return table;
}

void Fill(QTableWidget* table, const std::vector<QStringList>& rows) {
    table->setSortingEnabled(false);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        }
    }
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
}

} // namespace

std::vector<std::pair<std::string, std::string>> FigureRows(const nlohmann::json& response) {
    std::vector<std::pair<std::string, std::string>> rows;
    Flatten(response, "", rows);
    return rows;
}

std::vector<std::array<std::string, 6>> PartRows(const nlohmann::json& parts) {
    std::vector<std::array<std::string, 6>> rows;
    const auto row = [&rows](const std::string& section, const nlohmann::json& part) {
        const bool opAmp = part.contains("type");
        rows.push_back({section, CellText(part["designator"]), CellText(part["kind"]),
                        opAmp ? CellText(part["type"]) : CellText(part["text"]),
                        opAmp ? "" : CellText(part["series"]),
                        opAmp ? "" : Shortest(part["tolerance_percent"].get<double>()) + " %"});
    };
    for (const auto& section : parts["sections"]) {
        for (const auto& part : section["parts"]) {
            row(CellText(section["section"]), part);
        }
    }
    for (const auto& part : parts["fixed_parts"]) {
        row("input", part);
    }
    return rows;
}

DesignerWindow::DesignerWindow(QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(tr("VIRir designer[*]"));
    setAccessibleName(tr("VIRir designer"));
    plot_ = new PlotView;
    cursor_ = new QLabel;
    cursor_->setAccessibleName(tr("Cursor reading"));
    cursor_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(plot_, &PlotView::CursorMoved, cursor_, &QLabel::setText);
    figuresTable_ = Table(tr("Figures"), {tr("Figure"), tr("Value")});
    partsTable_ = Table(tr("Parts list"), {tr("Section"), tr("Designator"), tr("Kind"), tr("Value"),
                                           tr("Series"), tr("Tolerance")});
    auto* tabs = new QTabWidget;
    tabs->addTab(figuresTable_, tr("&Figures"));
    tabs->addTab(partsTable_, tr("&Parts"));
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
    form->addRow(tr("Op-&amps"), opAmp_);
    for (QComboBox* box : {capacitors_, resistors_, opAmp_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &DesignerWindow::Changed);
    }
    column->addWidget(circuitBox);

    for (std::size_t w = 0; w < ways_.size(); ++w) {
        const auto dropped = [this, w](const QString& path) {
            if (const auto failure = SetDriver(w, path)) {
                QMessageBox::warning(this, tr("Driver file"), *failure);
            }
        };
        auto* box = new WayBox(tr(WayTitles[w]), dropped);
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
        connect(browse, &QPushButton::clicked, this, [this, w, dropped] {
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
        way.phase->addItems({QString(), QStringLiteral("measured"), QStringLiteral("minimum")});
        way.phase->setAccessibleName(tr("%1 phase used").arg(tr(WayTitles[w])));
        way.phase->setToolTip(tr("empty: the file's phase when it has one, else minimum"));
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
}

designfile::Design DesignerWindow::CurrentDesign() const {
    designfile::Design design;
    for (std::size_t s = 0; s < corners_.size(); ++s) {
        design.corners[s] = S(corners_[s]->text());
    }
    design.capacitors = S(capacitors_->currentText());
    design.resistors = S(resistors_->currentText());
    design.opAmp = S(opAmp_->currentText());
    for (std::size_t w = 0; w < ways_.size(); ++w) {
        const WayFields& way = ways_[w];
        design.ways[w] = {S(way.driver->text()), S(way.phase->currentText()),
                          S(way.delay->text()),  S(way.offset->text()),
                          S(way.level->text()),  way.reversed->isChecked()};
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
    for (std::size_t w = 0; w < ways_.size(); ++w) {
        const designfile::WayDesign& source = design.ways[w];
        WayFields& way = ways_[w];
        way.driver->setText(Q(source.driver));
        way.phase->setCurrentIndex(std::max(0, way.phase->findText(Q(source.phase))));
        way.delay->setText(Q(source.delay));
        way.offset->setText(Q(source.offset));
        way.level->setText(Q(source.level));
        way.reversed->setChecked(source.reversed);
    }
    band_->setText(Q(design.band));
    showing_ = false;
    Redraw();
}

void DesignerWindow::Changed() {
    if (showing_) {
        return;
    }
    setWindowModified(true);
    Redraw();
}

void DesignerWindow::Redraw() {
    ++generation_;
    // A band running or waiting is of an older design: stopped at once, its result dropped.
    bandStop_.request_stop();
    pendingBand_.reset();
    const Toggles toggles{acoustic_->isChecked(), standard_->isChecked(), tolerance_->isChecked()};
    ReadDesign read;
    try {
        read = Read(CurrentDesign(), toggles);
    } catch (const std::exception& error) {
        ShowMessage(Q(error.what()));
        return; // the curves and tables of the last design that read stay
    }
    ShowMessage({});
    plot::PlotData picture = NominalPicture(read, toggles);
    plot_->SetPicture(picture);
    StartTables();
    const bool electrical = !(read.hasDrivers && toggles.acoustic);
    if (toggles.band && electrical) {
        StartBand(read, std::move(picture));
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
            const auto error = AtBackgroundPriority([&] {
                return AddToleranceBand(band.picture, band.design, {stop, progress.get()});
            });
            const bool cancelled = error && *error == parts::CancelledReason;
            return BandResult{band.generation, std::move(band.picture), error, cancelled};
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
    if (result.error) {
        ShowMessage(Q(*result.error));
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
        return TablesResult{tables.generation,
                            RunCommandJson("response", tables.design,
                                           tables.standard ? std::vector<std::string>{"--standard"}
                                                           : std::vector<std::string>{}),
                            RunCommandJson("parts", tables.design)};
    }));
}

void DesignerWindow::TablesFinished() {
    const TablesResult result = tablesWatcher_.result();
    tablesBusy_ = false;
    if (pendingTables_) {
        StartPendingTables();
    }
    if (result.generation != generation_) {
        return; // of a design changed since
    }
    if (result.response.error.empty()) {
        std::vector<QStringList> rows;
        for (const auto& [name, value] : FigureRows(result.response.json)) {
            rows.push_back({Q(name), Q(value)});
        }
        Fill(figuresTable_, rows);
    } else {
        ShowMessage(Q(result.response.error));
    }
    if (result.parts.error.empty()) {
        std::vector<QStringList> rows;
        for (const auto& row : PartRows(result.parts.json)) {
            QStringList cells;
            for (const std::string& cell : row) {
                cells << Q(cell);
            }
            rows.push_back(cells);
        }
        Fill(partsTable_, rows);
    } else {
        ShowMessage(Q(result.parts.error));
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

std::optional<QString> DesignerWindow::OpenDesign(const QString& path) {
    designfile::Design design;
    try {
        design = designfile::ReadDesignFile(path.toStdString());
    } catch (const designfile::DesignFileError& error) {
        return Q(error.what());
    }
    for (designfile::WayDesign& way : design.ways) {
        way.driver = designfile::ResolvedFromDesign(way.driver, path.toStdString()).string();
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
    try {
        Read(trial, {});
    } catch (const std::exception& error) {
        return Q(error.what());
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
    return text.error.empty() ? std::nullopt : std::optional(Q(text.error));
}

std::optional<QString> DesignerWindow::ExportPicture(const QString& path) {
    if (const auto failure =
            plot::WritePlot(QFile::encodeName(path).toStdString(), plot_->Picture(), {})) {
        return Q(*failure);
    }
    return std::nullopt;
}

std::optional<QString> DesignerWindow::ExportSumFrd(const QString& path) {
    const CommandText text =
        RunCommand({"response"}, CurrentDesign(),
                   standard_->isChecked()
                       ? std::vector<std::string>{"--standard", "--sweep", "--format", "frd"}
                       : std::vector<std::string>{"--sweep", "--format", "frd"});
    if (!text.error.empty()) {
        return Q(text.error);
    }
    try {
        design::WriteWholeFile(path.toStdString(), text.out);
    } catch (const design::RunError& error) {
        return Q(error.what());
    }
    return std::nullopt;
}

} // namespace crossover::designer
