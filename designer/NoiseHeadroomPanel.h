#pragma once

#include "designer/DesignEvaluation.h"

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QTableWidget;

namespace crossover::designer {

// The figures of noise and headroom for the design as rows of name and value, each name under
// its command's ("noise.outputs.sum.snr_db", "headroom.first_clip.input_dbu"): each command's
// outputs or first clip ahead of its conditions and op-amp figures. The noise density's 31
// points are a curve, not figures, and are left to the command.
std::vector<std::pair<std::string, std::string>>
NoiseHeadroomRows(const nlohmann::ordered_json& noise, const nlohmann::ordered_json& headroom);

// The "Noise & headroom" tab: the figures of both commands in one table, or, where a command
// refuses the design, its one-line message above the table in place of that command's rows, so
// that no number of an earlier design is left standing.
class NoiseHeadroomPanel : public QWidget {
public:
    explicit NoiseHeadroomPanel(QWidget* parent = nullptr);

    void Show(const CommandJson& noise, const CommandJson& headroom);
    // The design is refused before either command runs: its message, no rows.
    void ShowRefusal(const QString& message);

    QTableWidget* Table() const { return table_; }
    QString Message() const;

private:
    QLabel* message_;
    QTableWidget* table_;
};

} // namespace crossover::designer
