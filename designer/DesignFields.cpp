/*
 * Builds the form for a crossover design and carries its values both ways: Show fills the widgets
 * from a design, and Design reads them back over a copy of the design last shown. Edits leave
 * through Edited, which emits Changed unless showing_ marks a fill in progress. For each way, a
 * chosen or dropped folder is taken at once as the polar set, while a file is only announced with
 * DriverChosen and enters its field through SetDriverPath. Call UnknownChoice before Show, because
 * Show replaces a choice its lists lack with their first item.
 */
#include "designer/DesignFields.h"

#include "circuit/OpAmpTypes.h"
#include "designer/ControlContrastStyle.h"
#include "designer/FileDrop.h"
#include "designer/StageList.h"
#include "parts/SectionFit.h"
#include "parts/StandardSeries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

namespace crossover::designer {
namespace {

// The & marks the shortcut letter, which the form layout ties to the row's field. The constructor
// strips it for the accessible name, so "Mid-high c&orner" becomes "Mid-high corner". The order
// must follow the design's corners, since both arrays are read with the same index.
constexpr std::array<const char*, 4> CornerLabels{"&High corner", "Mid-high c&orner",
                                                  "Mid-lo&w corner", "&Low corner"};
// Indexed like ways_ and the design's ways, high way first. The titles also go into the accessible
// names, so each way's otherwise identical fields can be told apart: "%1 delay" becomes "Tweeter
// (high way) delay".
constexpr std::array<const char*, 3> WayTitles{"Tweeter (high way)", "Mid-range (mid way)",
                                               "Woofer (low way)"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Blanks at either end are dropped, so a field holding only spaces reads as empty, the same as one
// left alone. The result is UTF-8, the encoding Q takes.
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

// The item's text is the series' name from parts::NameOf. Design saves that text and Show searches
// for it, so a translated or decorated label would break both. The box has no parent until the
// form layout takes it in.
QComboBox* SeriesBox(const QString& name) {
    auto* box = new QComboBox;
    for (const parts::Series series : parts::AllSeries) {
        box->addItem(Q(std::string(parts::NameOf(series))));
    }
    box->setAccessibleName(name);
    return box;
}

// The op-amp types of the analyses, by the name their row goes by and by each part number it
// is sold under, so that a design naming a dual (OPA2134) keeps it.
QComboBox* OpAmpTypeBox() {
    auto* box = new QComboBox;
    for (const circuit::OpAmpFigures& type : circuit::OpAmpTypes) {
        box->addItem(Q(std::string(type.name)));
        for (const std::string_view part : {type.singlePart, type.dualPart}) {
            // An empty part number is skipped, and so is one equal to the row's name, which is
            // already listed. A row named after its single part therefore adds its name and then
            // only its dual.
            if (!part.empty() && part != type.name) {
                box->addItem(Q(std::string(part)));
            }
        }
    }
    box->setAccessibleName(QObject::tr("Op-amp type"));
    box->setToolTip(QObject::tr("The type whose datasheet figures the op-amp model, the noise "
                                "and the headroom take"));
    return box;
}

} // namespace

DesignFields::DesignFields(QWidget* parent)
    : QWidget(parent) {
    controlStyle_ = new ControlContrastStyle;
    // QWidget::setStyle does not take ownership of a style, so this widget owns the one instance
    // that all the check boxes share.
    controlStyle_->setParent(this);
    auto* column = new QVBoxLayout(this);

    auto* circuitBox = new QGroupBox(tr("Crossover"));
    auto* form = new QFormLayout(circuitBox);
    for (std::size_t s = 0; s < corners_.size(); ++s) {
        corners_[s] = new QLineEdit;
        corners_[s]->setAccessibleName(tr(CornerLabels[s]).remove('&'));
        corners_[s]->setToolTip(tr("A frequency as the companion reads it: 2500, 2.5k, 2.5kHz"));
        form->addRow(tr(CornerLabels[s]), corners_[s]);
        connect(corners_[s], &QLineEdit::textChanged, this, &DesignFields::Edited);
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
        // Connected only after the boxes have been filled, because adding the first item to an
        // empty combo box already changes its current index.
        connect(box, &QComboBox::currentIndexChanged, this, &DesignFields::Edited);
    }
    column->addWidget(circuitBox);

    for (std::size_t w = 0; w < ways_.size(); ++w) {
        // The way's box, its two path fields and the driver's Open button share this handler, so
        // what counts is the kind of path and not where it lands: a file dropped on the polar
        // field is still offered as the driver. The way's index is captured by value because the
        // handler outlives the loop.
        const auto dropped = [this, w](const QString& path) {
            if (QFileInfo(path).isDir()) {
                SetPolarPath(w, path);
            } else {
                emit DriverChosen(w, path);
            }
        };
        auto* box = new WayBox(dropped, tr(WayTitles[w]));
        box->setAccessibleName(tr(WayTitles[w]));
        auto* wayForm = new QFormLayout(box);
        WayFields& way = ways_[w];
        way.driver = new DriverEdit(dropped);
        way.driver->setAccessibleName(tr("%1 driver file").arg(tr(WayTitles[w])));
        // Read-only stops typing but not setText, so the path can come only from a drop, a dialog
        // or a design being shown.
        way.driver->setReadOnly(true);
        auto* browse = new QPushButton(tr("Open…"));
        browse->setAccessibleName(tr("Open the %1 driver file").arg(tr(WayTitles[w])));
        auto* clear = new QPushButton(tr("None"));
        clear->setAccessibleName(tr("No %1 driver").arg(tr(WayTitles[w])));
        connect(browse, &QPushButton::clicked, this, [this, dropped] {
            const QString path = QFileDialog::getOpenFileName(
                this, tr("Driver response"), {}, tr("Driver responses (*.frd *.txt);;All (*)"));
            // The path is empty when the dialog was cancelled, and the present driver then stays.
            if (!path.isEmpty()) {
                dropped(path);
            }
        });
        // Clearing a filled field changes its text and so reaches Changed through Edited. On a
        // field already empty nothing changes and nothing is emitted.
        connect(clear, &QPushButton::clicked, this, [this, w] { ways_[w].driver->clear(); });
        auto* driverRow = new QHBoxLayout;
        driverRow->addWidget(way.driver, 1);
        driverRow->addWidget(browse);
        driverRow->addWidget(clear);
        wayForm->addRow(tr("Driver"), driverRow);
        way.polar = new FileDrop<QLineEdit>(dropped);
        way.polar->setReadOnly(true);
        way.polar->setPlaceholderText(tr("no polar set: on axis only"));
        way.polar->setAccessibleName(tr("%1 polar set folder").arg(tr(WayTitles[w])));
        way.polar->setToolTip(tr("A folder of one response file per angle; its on-axis file "
                                 "takes the driver's place"));
        auto* browsePolar = new QPushButton(tr("Open…"));
        browsePolar->setAccessibleName(tr("Open the %1 polar set folder").arg(tr(WayTitles[w])));
        auto* clearPolar = new QPushButton(tr("None"));
        clearPolar->setAccessibleName(tr("No %1 polar set").arg(tr(WayTitles[w])));
        connect(browsePolar, &QPushButton::clicked, this, [this, w] {
            const QString folder =
                QFileDialog::getExistingDirectory(this, tr("Polar set"), ways_[w].polar->text());
            if (!folder.isEmpty()) {
                SetPolarPath(w, folder);
            }
        });
        connect(clearPolar, &QPushButton::clicked, this, [this, w] { ways_[w].polar->clear(); });
        auto* polarRow = new QHBoxLayout;
        polarRow->addWidget(way.polar, 1);
        polarRow->addWidget(browsePolar);
        polarRow->addWidget(clearPolar);
        wayForm->addRow(tr("Polar set"), polarRow);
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
        way.position = new QLineEdit;
        way.position->setPlaceholderText(QStringLiteral("X,Y,Z mm, e.g. 0,120,0"));
        way.position->setAccessibleName(tr("%1 position").arg(tr(WayTitles[w])));
        way.position->setToolTip(tr("The driver's acoustic centre in mm: x across the baffle, "
                                    "y up, z toward the listener"));
        wayForm->addRow(tr("Position"), way.position);
        way.stages = new StageList(tr(WayTitles[w]));
        wayForm->addRow(tr("Stages"), way.stages);
        connect(way.stages, &StageList::Changed, this, &DesignFields::Edited);
        way.reversed = new QCheckBox(tr("Reversed polarity"));
        way.reversed->setAccessibleName(tr("%1 reversed polarity").arg(tr(WayTitles[w])));
        way.reversed->setStyle(controlStyle_);
        wayForm->addRow(way.reversed);
        // textChanged also fires when the code sets the text, unlike textEdited, which fires only
        // for the user's typing. The read-only driver and polar fields depend on this to report a
        // new path or a cleared one.
        for (QLineEdit* edit :
             {way.driver, way.delay, way.offset, way.level, way.polar, way.position}) {
            connect(edit, &QLineEdit::textChanged, this, &DesignFields::Edited);
        }
        connect(way.phase, &QComboBox::currentIndexChanged, this, &DesignFields::Edited);
        connect(way.reversed, &QCheckBox::toggled, this, &DesignFields::Edited);
        column->addWidget(box);
    }

    auto* viewBox = new QGroupBox(tr("Shown"));
    auto* viewForm = new QFormLayout(viewBox);
    band_ = new QLineEdit;
    band_->setPlaceholderText(QStringLiteral("LOW-HIGH, e.g. 200-10k"));
    band_->setAccessibleName(tr("Band of the sum's figures"));
    viewForm->addRow(tr("&Band"), band_);
    connect(band_, &QLineEdit::textChanged, this, &DesignFields::Edited);
    distance_ = new QLineEdit;
    distance_->setPlaceholderText(QStringLiteral("m, e.g. 2"));
    distance_->setAccessibleName(tr("Listener distance"));
    distance_->setToolTip(tr("The listener's distance on the reference axis, in metres: where "
                             "the curves off axis are taken"));
    viewForm->addRow(tr("Listener distance"), distance_);
    connect(distance_, &QLineEdit::textChanged, this, &DesignFields::Edited);
    acoustic_ = new QCheckBox(tr("A&coustic (with drivers)"));
    // Checked before its signal is connected below, so the default does not emit ShownChanged. It
    // matches the default of Toggles::acoustic.
    acoustic_->setChecked(true);
    standard_ = new QCheckBox(tr("&Standard parts"));
    tolerance_ = new QCheckBox(tr("&Tolerance band"));
    for (QCheckBox* box : {acoustic_, standard_, tolerance_}) {
        box->setAccessibleName(box->text().remove('&'));
        box->setStyle(controlStyle_);
        viewForm->addRow(box);
        // These boxes choose what is plotted and are no part of the design: Design does not read
        // them and Show does not set them. Their signal goes straight to ShownChanged, without the
        // test of showing_.
        connect(box, &QCheckBox::toggled, this, &DesignFields::ShownChanged);
    }
    column->addWidget(viewBox);

    // The stretch takes the spare height, so the boxes stay together at the top when the window is
    // tall.
    column->addStretch(1);
}

// The one gate between the design's fields and Changed. Connecting a new field straight to Changed
// would bypass it, and Show would then emit once for that field in the middle of a fill.
void DesignFields::Edited() {
    if (!showing_) {
        emit Changed();
    }
}

// Starts from the design last shown, so whatever has no field here survives a round trip. The
// texts are neither parsed nor checked: a corner typed as "2.5k" is returned as "2.5k". Before the
// first Show the base is a default Design. A new field has to be added both here and in Show.
designfile::Design DesignFields::Design() const {
    designfile::Design design = shown_;
    for (std::size_t s = 0; s < corners_.size(); ++s) {
        design.corners[s] = S(corners_[s]->text());
    }
    design.capacitors = S(capacitors_->currentText());
    design.resistors = S(resistors_->currentText());
    design.opAmp = S(opAmp_->currentText());
    design.opAmpType = S(opAmpType_->currentText());
    for (std::size_t w = 0; w < ways_.size(); ++w) {
        const WayFields& way = ways_[w];
        designfile::WayDesign& target = design.ways[w];
        target.driver = S(way.driver->text());
        // The phase is read from the item's data and not its label, so "automatic" gives the empty
        // word. Reading the text would put "automatic" into the design.
        target.phase = S(way.phase->currentData().toString());
        target.delay = S(way.delay->text());
        target.offset = S(way.offset->text());
        target.level = S(way.level->text());
        target.reversed = way.reversed->isChecked();
        target.polar = S(way.polar->text());
        target.position = S(way.position->text());
        target.stages = way.stages->Stages();
    }
    design.band = S(band_->text());
    design.distance = S(distance_->text());
    return design;
}

void DesignFields::Show(const designfile::Design& design) {
    // Filled as one change: nothing to react to field by field.
    showing_ = true;
    shown_ = design;
    for (std::size_t s = 0; s < corners_.size(); ++s) {
        corners_[s]->setText(Q(design.corners[s]));
    }
    // The series shown for an empty choice come from the fit's own default options, so the window
    // does not keep a second copy of them.
    const parts::FitOptions defaults;
    // An empty name selects the fallback, and Design afterwards returns that fallback's name
    // rather than the empty one. A name not in the list gives -1 from findText, which becomes
    // index 0. The search is exact and respects case.
    const auto choose = [](QComboBox* box, const std::string& name, std::string_view fallback) {
        const int index = box->findText(Q(name.empty() ? std::string(fallback) : name));
        box->setCurrentIndex(index < 0 ? 0 : index);
    };
    choose(capacitors_, design.capacitors, parts::NameOf(defaults.capacitors));
    choose(resistors_, design.resistors, parts::NameOf(defaults.resistors));
    choose(opAmp_, design.opAmp, "single-pole");
    // A type by its dual's name or in any case stands under its row's name.
    // A type in any case stands as the table spells it, a dual's part number as itself.
    choose(opAmpType_, std::string(circuit::SpelledOpAmpType(design.opAmpType)),
           circuit::DiagramOpAmp.name);
    for (std::size_t w = 0; w < ways_.size(); ++w) {
        const designfile::WayDesign& source = design.ways[w];
        WayFields& way = ways_[w];
        way.driver->setText(Q(source.driver));
        // findData gives -1 for a word the box does not hold, and max turns that into 0, the
        // "automatic" item.
        way.phase->setCurrentIndex(std::max(0, way.phase->findData(Q(source.phase))));
        way.delay->setText(Q(source.delay));
        way.offset->setText(Q(source.offset));
        way.level->setText(Q(source.level));
        way.reversed->setChecked(source.reversed);
        way.polar->setText(Q(source.polar));
        way.position->setText(Q(source.position));
        way.stages->Show(source.stages);
    }
    band_->setText(Q(design.band));
    distance_->setText(Q(design.distance));
    // Every path through Show has to reach this line: returning early with the flag still set
    // would silence Changed for all later edits. As no Changed follows the fill, a caller that
    // must react to the new design does so itself.
    showing_ = false;
}

// The polar set is cleared first and silently, so the one Changed comes from setText, when the
// design already holds its final state. In the other order a listener calling Design would see a
// driver and a polar set together. The way is not range-checked and must be 0 to 2.
void DesignFields::SetDriverPath(std::size_t way, const QString& path) {
    showing_ = true;
    ways_[way].polar->clear();
    showing_ = false;
    ways_[way].driver->setText(path);
}

void DesignFields::SetPolarPath(std::size_t way, const QString& folder) {
    showing_ = true;
    ways_[way].driver->clear();
    showing_ = false;
    // Made absolute so that the stored folder does not depend on the working directory.
    // SetDriverPath, by contrast, stores its path as given.
    ways_[way].polar->setText(QFileInfo(folder).absoluteFilePath());
}

Toggles DesignFields::Shown() const {
    // The values are matched to the members of Toggles by position: acoustic, standard, band. All
    // three are bool, so a changed order there would still compile and mix them up.
    return {acoustic_->isChecked(), standard_->isChecked(), tolerance_->isChecked()};
}

QLineEdit* DesignFields::FirstField() const {
    return corners_[0];
}

// A choice the window's lists do not hold would be shown as their first item and saved as that:
// the file is refused instead, as the commands refuse it, naming its key and what it may be.
QString DesignFields::UnknownChoice(const designfile::Design& design) const {
    const auto offered = [](const QComboBox* box, bool byData) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            const QString item = byData ? box->itemData(i).toString() : box->itemText(i);
            // An item without a word is left out of the message: for the phase, "automatic" has
            // empty data, so the list reads "measured, minimum".
            if (!item.isEmpty()) {
                items << item;
            }
        }
        return items;
    };
    const auto check = [&](const char* key, const std::string& value, const QComboBox* box,
                           bool byData) -> QString {
        const QString text = Q(value);
        // An empty value passes, since it stands for the default and Show has an item for it.
        // Anything else must match an item exactly: an opamp of "perfect" gives: opamp "perfect"
        // is none of single-pole, ideal.
        if (value.empty() || (byData ? box->findData(text) : box->findText(text)) >= 0) {
            return {};
        }
        // Giving arg all three strings at once fills the places in a single pass, so a "%3" inside
        // the design's own value stays as it was written.
        return QStringLiteral("%1 \"%2\" is none of %3")
            .arg(QString::fromLatin1(key), text, offered(box, byData).join(QStringLiteral(", ")));
    };
    QString unknown = check("capacitors", design.capacitors, capacitors_, false);
    // Each further check runs only while nothing has been found, so the message names the first
    // unknown choice in this order.
    unknown = unknown.isEmpty() ? check("resistors", design.resistors, resistors_, false) : unknown;
    unknown = unknown.isEmpty() ? check("opamp", design.opAmp, opAmp_, false) : unknown;
    // The type table is asked before the list, because findText respects case and would refuse a
    // spelling that Show first passes through SpelledOpAmpType. Only a type the table does not
    // find is reported, with the list's names as the alternatives.
    if (unknown.isEmpty() && !design.opAmpType.empty() &&
        !circuit::FindOpAmpType(design.opAmpType)) {
        unknown = check("opamp-type", design.opAmpType, opAmpType_, false);
    }
    // The loop ends at the first way with an unknown phase. Casting the index to circuit::Output
    // names that way in the key, so ways_ has to keep the order of that enumeration.
    for (std::size_t w = 0; w < ways_.size() && unknown.isEmpty(); ++w) {
        const std::string key =
            "ways." + std::string(circuit::NameOf(static_cast<circuit::Output>(w))) + ".phase";
        unknown = check(key.c_str(), design.ways[w].phase, ways_[w].phase, true);
    }
    return unknown;
}

} // namespace crossover::designer
