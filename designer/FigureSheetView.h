#pragma once

#include "designer/FigureSheet.h"

#include <QWidget>
#include <vector>

class QLabel;
class QTableWidget;
class QVBoxLayout;

namespace crossover::designer {

class ReadableLabel;

// A tab of figures: the analysis' warnings on top, where a screen reader reads them, then each
// table under its caption, a row per output, way or node, its headings with their units, its
// notes below it. A cell shows its figure as ShownFigure gives it, and holds the full figure for
// its tooltip, for sorting and for a copy. A refusal of the design shows in place of every table,
// so that no number of an earlier design is left standing.
class FigureSheetView : public QWidget {
    Q_OBJECT

public:
    // name: what the sheet is, the prefix of its tables' names for a screen reader.
    explicit FigureSheetView(const QString& name, QWidget* parent = nullptr);

    void Show(const FigureSheet& sheet);
    void ShowRefusal(const QString& message);

    // The refusal shown, empty when none; the warnings shown, one a line.
    QString Message() const;
    QString Warnings() const;
    const std::vector<QTableWidget*>& Tables() const { return tables_; }
    // The table of that name in the sheet ("Outputs", "Sum", "Noise", ...), or nullptr.
    QTableWidget* Table(const QString& name) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ColourAlarms();
    void Rebuild(const FigureSheet& sheet);
    void ClearTables();

    QString name_;
    ReadableLabel* message_;
    ReadableLabel* warnings_;
    QVBoxLayout* tablesLayout_;
    std::vector<QLabel*> captions_;
    std::vector<ReadableLabel*> notes_;
    std::vector<QTableWidget*> tables_;
    std::vector<QString> tableNames_;
    std::vector<std::vector<FigureColumn>> columns_;
};

} // namespace crossover::designer
