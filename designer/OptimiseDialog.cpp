/*
 * Lets the user choose what a search may vary, runs it on a worker thread and shows start and
 * answer side by side until the answer is applied or dropped. Start copies the design and the
 * choices for the worker, Finished takes the result back on the dialog's thread, and Apply writes
 * it into the window's design. A generation number, raised by each start and each drop, tells a
 * current result from a stale one. SetRunning derives which controls are enabled from running_,
 * answer_ and the check boxes, so it is called again whenever one of these changes.
 */
#include "designer/OptimiseDialog.h"

#include "base/ShortestText.h"
#include "designer/ControlContrastStyle.h"
#include "designer/DesignerWindow.h"
#include "designer/PlotView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrent>

namespace crossover::designer {
namespace {

// In the order of the design's corners: the same index picks the name, the check box in held_, the
// table row and the corner's value.
constexpr std::array<const char*, 4> CornerNames{"High corner", "Mid-high corner", "Mid-low corner",
                                                 "Low corner"};
constexpr std::array<const char*, 4> CornerMnemonics{"&High corner", "M&id-high corner",
                                                     "Mid-lo&w corner", "&Low corner"};
// The corners take rows 0 to 3, so that a corner's index is its row, and the three figures follow
// in rows 4 to 6. A further figure needs its own row here and a larger count where the table is
// made.
constexpr int CornerRows = 4;
constexpr int DeviationRow = 4;
constexpr int SpanRow = 5;
constexpr int ObjectiveRow = 6;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Three decimals, so 1.23456 reads "1.235"; a figure that could not be had reads "-", which keeps
// it apart from the blank cells of no answer.
QString Decibels(const std::optional<double>& value) {
    return value ? QString::number(*value, 'f', 3) : QStringLiteral("-");
}

} // namespace

OptimiseDialog::OptimiseDialog(DesignerWindow& window)
    : QDialog(&window)
    , window_(window) {
    setWindowTitle(tr("Optimise the corners"));
    setAccessibleName(tr("Optimise the corners"));

    auto* heldBox = new QGroupBox(tr("Held at the design's value"));
    heldBox->setAccessibleName(tr("Corners held"));
    auto* heldRow = new QHBoxLayout(heldBox);
    for (std::size_t s = 0; s < held_.size(); ++s) {
        // Made without a text: UpdateHeldLabels gives it one at the end of the constructor, with
        // the corner's present value.
        held_[s] = new QCheckBox;
        held_[s]->setAccessibleName(tr("Hold the %1").arg(tr(CornerNames[s]).toLower()));
        heldRow->addWidget(held_[s]);
        // Passes the state it is already in, just to have the enabled controls worked out anew:
        // holding the last free corner can leave nothing to search.
        connect(held_[s], &QCheckBox::toggled, this, [this] { SetRunning(running_); });
    }
    auto* searched = new QLabel(
        tr("The others are searched, by default over 40 Hz to 16 kHz and each kept an octave "
           "clear of where its driver falls away, for the flattest acoustic sum over the "
           "design's band. What is not varied stays the design's."));
    searched->setWordWrap(true);

    // optimise's own options, in its words.
    auto* searchBox = new QGroupBox(tr("Search"));
    searchBox->setAccessibleName(tr("Search"));
    auto* searchForm = new QFormLayout(searchBox);
    auto* varyRow = new QHBoxLayout;
    varyCorners_ = new QCheckBox(tr("co&rners"));
    // Ticked before its signal is connected below: SetRunning reaches for buttons and fields that
    // do not exist yet at this point.
    varyCorners_->setChecked(true);
    varyLevels_ = new QCheckBox(tr("l&evels"));
    varyPolarity_ = new QCheckBox(tr("&polarity"));
    varyDelays_ = new QCheckBox(tr("de&lays"));
    for (QCheckBox* box : {varyCorners_, varyLevels_, varyPolarity_, varyDelays_}) {
        // The ampersand marks the shortcut key and would be read out as part of the name:
        // "co&rners" gives "Vary the corners". The text is a copy, so the box keeps its shortcut.
        box->setAccessibleName(tr("Vary the %1").arg(box->text().remove('&')));
        varyRow->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { SetRunning(running_); });
    }
    varyLevels_->setToolTip(tr("the levels of the high and mid ways"));
    varyDelays_->setToolTip(tr("the delays of the high and mid ways"));
    varyRow->addStretch(1);
    searchForm->addRow(tr("Vary"), varyRow);
    searchRange_ = new QLineEdit;
    searchRange_->setPlaceholderText(QStringLiteral("40-16k"));
    searchRange_->setAccessibleName(tr("Search range"));
    searchRange_->setToolTip(tr("LOW-HIGH, or CORNER=LOW-HIGH for one corner (high, mid-high, "
                                "mid-low, low); several apart by blanks"));
    searchForm->addRow(tr("Search &range"), searchRange_);
    targetSlope_ = new QLineEdit;
    targetSlope_->setPlaceholderText(QStringLiteral("0"));
    targetSlope_->setAccessibleName(tr("Target slope in dB per octave"));
    targetSlope_->setToolTip(tr("the target's slope over the band, e.g. -0.5 for a gently "
                                "falling response"));
    searchForm->addRow(tr("&Target slope (dB/octave)"), targetSlope_);
    protectDrivers_ = new QCheckBox(tr("Protect the &drivers"));
    protectDrivers_->setChecked(true);
    protectDrivers_->setAccessibleName(tr("Protect the drivers"));
    protectDrivers_->setToolTip(tr("keep each searched corner an octave clear of where its "
                                   "driver falls 10 dB below its own level"));
    standard_ = new QCheckBox(tr("&Standard parts"));
    standard_->setAccessibleName(tr("Search with standard parts"));
    standard_->setToolTip(tr("the parts fitted from the design's series, as --standard"));
    auto* flags = new QHBoxLayout;
    flags->addWidget(protectDrivers_);
    flags->addWidget(standard_);
    flags->addStretch(1);
    searchForm->addRow(flags);

    start_ = new QPushButton(tr("&Optimise"));
    start_->setAccessibleName(tr("Start optimising"));
    // Enter in one of the text fields then starts the search.
    start_->setDefault(true);
    connect(start_, &QPushButton::clicked, this, &OptimiseDialog::Start);
    busy_ = new QProgressBar;
    busy_->setRange(0, 0); // optimise tells nothing before its answer
    busy_->setAccessibleName(tr("Optimising"));
    busy_->setMaximumWidth(160);
    busy_->hide();
    message_ = new QLabel;
    message_->setWordWrap(true);
    message_->setAccessibleName(tr("Optimiser message"));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(start_);
    startRow->addWidget(busy_);
    startRow->addWidget(message_, 1);

    table_ = new QTableWidget(CornerRows + 3, 3);
    table_->setAccessibleName(tr("Start and optimised"));
    table_->setHorizontalHeaderLabels({tr("Quantity"), tr("Start"), tr("Optimised")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of from cell to cell.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // After the line above, which sets every column at once and would undo this one: the names
    // take the width they need, the two value columns share the rest.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int s = 0; s < CornerRows; ++s) {
        // Only the first column is filled here; ShowAnswer fills the other two. The tooltips below
        // need their item in place first, as item() gives null for an empty cell.
        table_->setItem(s, 0, new QTableWidgetItem(tr("%1, Hz").arg(tr(CornerNames[s]))));
    }
    table_->setItem(DeviationRow, 0, new QTableWidgetItem(tr("Largest deviation of the sum, dB")));
    table_->item(DeviationRow, 0)->setToolTip(tr("from the sum's mean, as response gives it"));
    table_->setItem(SpanRow, 0, new QTableWidgetItem(tr("Span of the sum over the band, dB")));
    table_->setItem(ObjectiveRow, 0,
                    new QTableWidgetItem(tr("Largest deviation from the target, dB")));
    table_->item(ObjectiveRow, 0)
        ->setToolTip(tr("what the search makes smallest, on the optimiser's grid over the band"));
    // As tall as its rows, the plot taking the rest.
    table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    preview_ = new PlotView;
    preview_->setAccessibleName(tr("Optimised curves"));
    preview_->setMinimumSize(520, 300);

    apply_ = new QPushButton(tr("&Apply"));
    apply_->setAccessibleName(tr("Apply the optimised corners"));
    connect(apply_, &QPushButton::clicked, this, &OptimiseDialog::Apply);
    discard_ = new QPushButton(tr("&Discard"));
    discard_->setAccessibleName(tr("Discard the answer"));
    // Discard and Cancel both end in reject; SetRunning enables Cancel during a search and Discard
    // outside one, so just one of them can be pressed at a time.
    connect(discard_, &QPushButton::clicked, this, &OptimiseDialog::reject);
    cancel_ = new QPushButton(tr("&Cancel"));
    cancel_->setAccessibleName(tr("Cancel optimising"));
    connect(cancel_, &QPushButton::clicked, this, &OptimiseDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    buttons->addWidget(discard_);
    buttons->addWidget(cancel_);

    auto* column = new QVBoxLayout(this);
    column->addWidget(heldBox);
    column->addWidget(searched);
    column->addWidget(searchBox);
    column->addLayout(startRow);
    column->addWidget(table_);
    column->addWidget(preview_, 1);
    column->addStretch(0); // the spare room while there is no preview
    column->addLayout(buttons);

    // Each check box's box outlined at 3:1 against the dialog, as in the window.
    auto* controlStyle = new ControlContrastStyle;
    // A widget does not own the style set on it, so the dialog is made its parent and deletes it.
    controlStyle->setParent(this);
    // Has to come after the layouts are put together: only then are the boxes descendants of the
    // dialog for findChildren to find.
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
        box->setStyle(controlStyle);
    }

    connect(&watcher_, &QFutureWatcher<Run>::finished, this, &OptimiseDialog::Finished);
    connect(&window_, &DesignerWindow::DesignChanged, this, &OptimiseDialog::DesignChanged);
    UpdateHeldLabels();
    // Sets the first state of the controls: progress bar hidden, Cancel off, and Apply off as
    // there is no answer yet.
    SetRunning(false);
    resize(760, 860);
}

OptimiseDialog::~OptimiseDialog() {
    // The worker holds copies only, but it is waited for so that nothing outlives the window.
    watcher_.waitForFinished();
}

SearchChoices OptimiseDialog::Choices() const {
    SearchChoices choices;
    for (std::size_t s = 0; s < choices.held.size(); ++s) {
        // Corners not varied are all held at the design's.
        choices.held[s] = held_[s]->isChecked() || !varyCorners_->isChecked();
    }
    choices.corners = varyCorners_->isChecked();
    choices.levels = varyLevels_->isChecked();
    choices.polarity = varyPolarity_->isChecked();
    choices.delays = varyDelays_->isChecked();
    // Trimmed, so that a field of blanks counts as empty and leaves the command's default.
    choices.searchRange = searchRange_->text().trimmed().toStdString();
    choices.targetSlope = targetSlope_->text().trimmed().toStdString();
    choices.protectDrivers = protectDrivers_->isChecked();
    choices.standard = standard_->isChecked();
    return choices;
}

// The generation is raised first, so that a result still to come from an earlier run no longer
// matches. The old answer goes before SetRunning, which reads it for the Apply button.
void OptimiseDialog::Start() {
    ++generation_;
    answer_.reset();
    ShowAnswer(nullptr);
    message_->setText(tr("Searching\u2026"));
    SetRunning(true);
    // Design and choices are taken here, on the dialog's thread, and captured by value, so that
    // the worker touches neither the window nor a widget.
    const designfile::Design design = window_.CurrentDesign();
    const SearchChoices choices = Choices();
    // Kept for Apply: the boxes can be changed again once the answer is shown, but the answer has
    // to be written with the corners held as they were for its search.
    answerChoices_ = choices;
    const int generation = generation_;
    // A run still going after a cancel returns first; its answer, of an older generation, is
    // dropped.
    watcher_.setFuture(QtConcurrent::run([design, choices, generation] {
        return Run{generation, Optimise(design, choices)};
    }));
}

void OptimiseDialog::Finished() {
    const Run run = watcher_.result();
    // Nothing is shown and no message set: the cancel or the change that made the result stale has
    // already put the dialog in order.
    if (run.generation != generation_ || !running_) {
        return; // cancelled, or of a design changed since
    }
    SetRunning(false);
    // A refusal leaves answer_ empty and the table blank; the controls are open again, so the
    // choices can be corrected and the search restarted.
    if (!run.answer) {
        message_->setText(Q(run.answer.error()));
        return;
    }
    // Stored before ShowAnswer, whose closing SetRunning enables Apply only when answer_ is set;
    // the focus comes last because a disabled button does not take it.
    answer_ = *run.answer;
    ShowAnswer(&*answer_);
    message_->setText(tr("Apply writes the optimised corners into the design."));
    apply_->setFocus();
}

// Fills both value columns and the preview, or blanks them for a null pointer. Each call sets new
// items; the table owns them and deletes those they replace.
void OptimiseDialog::ShowAnswer(const Optimisation* shown) {
    const Optimisation answer = shown ? *shown : Optimisation{};
    for (int s = 0; s < CornerRows; ++s) {
        const std::size_t corner = static_cast<std::size_t>(s);
        // Three cases: blank without an answer, the corner in Hz when the design could be read,
        // and otherwise the text as the design holds it, mistyped or not.
        const QString start = !shown           ? QString()
                              : answer.startHz ? Q(base::ShortestText((*answer.startHz)[corner]))
                                               : Q(answer.startText[corner]);
        table_->setItem(s, 1, new QTableWidgetItem(start));
        table_->setItem(s, 2,
                        new QTableWidgetItem(
                            shown ? Q(base::ShortestText(answer.optimisedHz[corner])) : QString()));
    }
    table_->setItem(DeviationRow, 1,
                    new QTableWidgetItem(shown ? Decibels(answer.startDeviationDb) : QString()));
    table_->setItem(
        DeviationRow, 2,
        new QTableWidgetItem(shown ? Decibels(answer.optimisedDeviationDb) : QString()));
    table_->setItem(SpanRow, 1,
                    new QTableWidgetItem(shown ? Decibels(answer.startSpanDb) : QString()));
    table_->setItem(SpanRow, 2,
                    new QTableWidgetItem(shown ? Decibels(answer.optimisedSpanDb) : QString()));
    table_->setItem(ObjectiveRow, 1,
                    new QTableWidgetItem(shown ? Decibels(answer.startObjectiveDb) : QString()));
    table_->setItem(
        ObjectiveRow, 2,
        new QTableWidgetItem(shown ? Decibels(answer.optimisedObjectiveDb) : QString()));
    preview_->SetPicture(shown && answer.preview ? *answer.preview : plot::PlotData{});
    // Hidden, not just emptied, when there is no picture: an answer can come without one if its
    // design could not be read back.
    preview_->setVisible(shown != nullptr && answer.preview);
    // The callers have just set or cleared answer_, and Apply has to follow it.
    SetRunning(running_);
}

void OptimiseDialog::SetRunning(bool running) {
    running_ = running;
    busy_->setVisible(running);
    cancel_->setEnabled(running);
    // Corners count as searched only if they are varied and at least one is free. With all four
    // held and nothing else ticked, Optimise is disabled and its tooltip says why; ticking the
    // levels enables it again.
    const bool cornersSearched = varyCorners_->isChecked() &&
                                 !std::all_of(held_.begin(), held_.end(), [](const QCheckBox* box) {
                                     return box->isChecked();
                                 });
    const bool searchable = cornersSearched || varyLevels_->isChecked() ||
                            varyPolarity_->isChecked() || varyDelays_->isChecked();
    start_->setEnabled(!running && searchable);
    start_->setToolTip(searchable ? QString() : tr("Every corner is held: nothing to search"));
    for (QCheckBox* box : held_) {
        // Holding a corner means nothing while corners are not varied, as Choices then holds all
        // four.
        box->setEnabled(!running && varyCorners_->isChecked());
    }
    for (QWidget* choice :
         std::initializer_list<QWidget*>{varyCorners_, varyLevels_, varyPolarity_, varyDelays_,
                                         searchRange_, targetSlope_, protectDrivers_, standard_}) {
        choice->setEnabled(!running);
    }
    apply_->setEnabled(!running && answer_.has_value());
    discard_->setEnabled(!running);
}

// Ends a search or an answer in one step: the raised generation makes Finished ignore a run still
// going, which is not itself stopped. An empty reason clears the message.
void OptimiseDialog::Drop(const QString& why) {
    ++generation_;
    answer_.reset();
    ShowAnswer(nullptr);
    SetRunning(false);
    message_->setText(why);
}

// The labels follow each change of the design. With neither a search nor an answer there is
// nothing to drop, and the message stays, such as the refusal of the last search.
void OptimiseDialog::DesignChanged() {
    UpdateHeldLabels();
    if (running_) {
        Drop(tr("The design changed while the search ran: its answer is dropped."));
    } else if (answer_) {
        Drop(tr("The design changed: the answer was of the design before."));
    }
}

void OptimiseDialog::UpdateHeldLabels() {
    const designfile::Design design = window_.CurrentDesign();
    for (std::size_t s = 0; s < held_.size(); ++s) {
        // Both places are filled by one call, so that a percent sign typed into a corner is not
        // taken for a place to fill. A high corner of 2500 reads "High corner (2500)", its H the
        // shortcut.
        held_[s]->setText(tr("%1 (%2)").arg(tr(CornerMnemonics[s]), Q(design.corners[s])));
    }
}

QString OptimiseDialog::Message() const {
    return message_->text();
}

void OptimiseDialog::Apply() {
    if (running_ || !answer_) {
        return;
    }
    // The new design is complete before ApplyDesign is entered, so a DesignChanged sent from
    // within may drop answer_ without harm to it. What was not varied comes from the design as it
    // is now.
    window_.ApplyDesign(WithAnswer(window_.CurrentDesign(), *answer_, answerChoices_.held));
    answer_.reset();
    ShowAnswer(nullptr);
    // Removes a message that such a change may have left, since here the answer was used and not
    // lost.
    message_->clear();
    accept();
}

// Cancel, Discard and the Escape key all come through here. The dialog closes at once without
// waiting for the worker, whose result is then ignored.
void OptimiseDialog::reject() {
    Drop({});
    QDialog::reject();
}

} // namespace crossover::designer
