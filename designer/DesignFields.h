#pragma once

#include "designer/DesignEvaluation.h"
#include "designfile/DesignFile.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QStyle;

namespace crossover::designer {

class StageList;

// The design's fields on the left of the window: the corners, the series, the op-amp model and
// type, each way's driver, phase, delay, offset, level, polarity, polar set, position and stages,
// the band, the listener's distance, and what the plot shows. It holds the design as typed; what it
// means is for the commands' options to say. What the design holds and no field shows stays as the
// design last shown gave it.
class DesignFields : public QWidget {
    Q_OBJECT

public:
    explicit DesignFields(QWidget* parent = nullptr);

    // The design last shown, with what the fields hold in place of what they show.
    designfile::Design Design() const;
    // The fields filled from the design, as one change: Changed is not emitted.
    void Show(const designfile::Design& design);
    // The first of the design's series, op-amp and phase choices that the fields do not offer,
    // as "key \"value\" is none of ..."; empty when they offer them all.
    QString UnknownChoice(const designfile::Design& design) const;
    // A way's driver is one file or one polar set: either, set, takes the other's place, as one
    // change.
    void SetDriverPath(std::size_t way, const QString& path);
    void SetPolarPath(std::size_t way, const QString& folder);
    // Acoustic, Standard parts and Tolerance band as checked.
    Toggles Shown() const;
    QLineEdit* FirstField() const;

signals:
    // A field of the design typed or chosen.
    void Changed();
    // What the plot shows chosen: acoustic, standard parts, the band.
    void ShownChanged();
    // A driver file dropped on a way or chosen with Open...: the way (0 high, 1 mid, 2 low) and
    // the file, for the window to try before it takes it. A folder dropped on a way is its polar
    // set.
    void DriverChosen(std::size_t way, const QString& path);

private:
    struct WayFields {
        QLineEdit* driver;
        QComboBox* phase;
        QLineEdit* delay;
        QLineEdit* offset;
        QLineEdit* level;
        QCheckBox* reversed;
        QLineEdit* polar;    // the polar set's folder
        QLineEdit* position; // the acoustic centre, X,Y,Z in mm
        StageList* stages;
    };

    void Edited();

    std::array<QLineEdit*, 4> corners_{};
    QComboBox* capacitors_ = nullptr;
    QComboBox* resistors_ = nullptr;
    QComboBox* opAmp_ = nullptr;
    QComboBox* opAmpType_ = nullptr;
    std::array<WayFields, 3> ways_{};
    QLineEdit* band_ = nullptr;
    QLineEdit* distance_ = nullptr;
    QCheckBox* acoustic_ = nullptr;
    QCheckBox* standard_ = nullptr;
    QCheckBox* tolerance_ = nullptr;
    QStyle* controlStyle_ = nullptr;
    // The design last shown: what a file holds and no field edits (the polar sets' naming and
    // filling) is saved as it was read.
    designfile::Design shown_;
    bool showing_ = false; // fields being filled from a design: no change to react to
};

} // namespace crossover::designer
