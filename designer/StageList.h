#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

namespace crossover::designer {

// A way's stages after its output, in the design's order, each as its kind and its value as the
// kind's option takes it after the way ("115:-6" for a shelf; invert takes none): a stage of any
// kind added from a menu, removed, moved up or down, its value edited in place. The kinds are
// the design file's, so that whatever is typed the design saves as a file that opens again; a
// value the commands refuse is refused with the design, under the fields.
class StageList : public QWidget {
    Q_OBJECT

public:
    // way: the way's title, for the names a screen reader reads ("Tweeter (high way)").
    explicit StageList(const QString& way, QWidget* parent = nullptr);

    // Each stage as the design file holds it: "shelf=115:-6", "invert".
    std::vector<std::string> Stages() const;
    // The list filled from the design's stages, as one change: Changed is not emitted.
    void Show(const std::vector<std::string>& stages);
    QTableWidget* Table() const { return table_; }

signals:
    // A stage added, removed, moved or its value edited.
    void Changed();

private:
    void Add(const QString& kind, const QString& value);
    void Move(int by);
    void Edited();
    void ShowButtons();

    QTableWidget* table_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    bool showing_ = false;
};

} // namespace crossover::designer
