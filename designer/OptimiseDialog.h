#pragma once

#include "designer/Optimisation.h"

#include <QDialog>
#include <QFutureWatcher>
#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace crossover::designer {

class DesignerWindow;
class PlotView;

// The search for the flattest acoustic sum beside the window: the corners held chosen, optimise
// run on a worker with the window's design as the start, its answer shown beside the start and
// written into the window's corners only on Apply. The window stays live; any change of its
// design drops a run under way, or an answer shown, as one of a design no longer there.
class OptimiseDialog : public QDialog {
    Q_OBJECT

public:
    explicit OptimiseDialog(DesignerWindow& window);
    ~OptimiseDialog() override;

    // Starts optimise on the window's design as it stands, the corners checked held.
    void Start();
    // Until the newest run's answer is shown or dropped.
    bool Running() const { return running_; }
    // Until the worker of the last run started has returned, whether its answer is wanted or not.
    bool WorkerBusy() const { return watcher_.isRunning(); }
    // The answer shown, nothing while running, after a refusal or a change of the design.
    const std::optional<Optimisation>& Answer() const { return answer_; }
    QString Message() const;
    QTableWidget* Table() const { return table_; }
    PlotView* Preview() const { return preview_; }

    // The corners of the answer into the window's fields; the dialog closes.
    void Apply();
    // Closes, the window's design as it was; a run under way is dropped when it returns (optimise
    // reports nothing before its answer, and cannot be stopped part-way).
    void reject() override;

private:
    struct Run {
        int generation;
        base::Checked<Optimisation> answer;
    };

    void Finished();
    void DesignChanged();
    void Drop(const QString& why);
    void ShowAnswer(const Optimisation* answer); // nothing: the cells emptied
    void SetRunning(bool running);
    void UpdateHeldLabels();
    SearchChoices Choices() const;

    DesignerWindow& window_;
    std::array<QCheckBox*, 4> held_{};
    QCheckBox* varyCorners_ = nullptr;
    QCheckBox* varyLevels_ = nullptr;
    QCheckBox* varyPolarity_ = nullptr;
    QCheckBox* varyDelays_ = nullptr;
    QLineEdit* searchRange_ = nullptr;
    QLineEdit* targetSlope_ = nullptr;
    QCheckBox* protectDrivers_ = nullptr;
    QCheckBox* standard_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* discard_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* message_ = nullptr;
    QTableWidget* table_ = nullptr;
    PlotView* preview_ = nullptr;
    bool running_ = false;
    int generation_ = 0; // a run's answer is shown only while its generation is the newest
    std::optional<Optimisation> answer_;
    SearchChoices answerChoices_{}; // as chosen when the answer's run started
    QFutureWatcher<Run> watcher_;
};

} // namespace crossover::designer
