/*
 * Shows the figures of two commands in one table, with their errors in a label above it. Show
 * collects the error messages, then has NoiseHeadroomRows flatten both results through AddRows and
 * FigureRows into rows prefixed by the command's name. A failed command adds no rows, so the
 * other's figures still appear. ShowRefusal puts up a message alone, with no figures.
 */
#include "designer/NoiseHeadroomPanel.h"

#include "designer/CommandTable.h"
#include "designer/FigureRows.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace crossover::designer {
namespace {

constexpr const char* NoiseCommand = "noise";
constexpr const char* HeadroomCommand = "headroom";
constexpr const char* DensityKey = "density";

// The keys of each command's json whose figures come first, in this order: what a designer
// reads the tab for before the conditions and the op-amp's figures, which follow as the json
// has them.
constexpr std::array<const char*, 4> NoiseFirst{"outputs", "input_level_dbu", "source_ohms",
                                                "temperature_k"};
constexpr std::array<const char*, 5> HeadroomFirst{"first_clip", "slew_limit", "warnings",
                                                   "rails_v", "nodes"};

// Works in two passes: the keys of first in their order, then the others in the json's order. A
// key of first that the json lacks is skipped, and a key unknown here still gets its rows in the
// second pass.
template <std::size_t N>
void AddRows(const std::string& command, const nlohmann::ordered_json& json,
             const std::array<const char*, N>& first,
             std::vector<std::pair<std::string, std::string>>& rows) {
    const auto add = [&](const std::string& key, const nlohmann::ordered_json& value) {
        for (auto& [name, text] : FigureRows(value)) {
            // FigureRows gives an empty name for a plain value or a list of them, so the dot is
            // left out: "noise.source_ohms", not "noise.source_ohms.".
            rows.emplace_back(command + "." + key + (name.empty() ? "" : "." + name),
                              std::move(text));
        }
    };
    for (const char* key : first) {
        if (json.contains(key)) {
            add(key, json[key]);
        }
    }
    for (const auto& [key, value] : json.items()) {
        // Keeps the first pass's keys from appearing twice; key is a std::string, so both tests
        // compare text rather than pointers.
        if (std::find(first.begin(), first.end(), key) == first.end() && key != DensityKey) {
            add(key, value);
        }
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>>
NoiseHeadroomRows(const nlohmann::ordered_json& noise, const nlohmann::ordered_json& headroom) {
    std::vector<std::pair<std::string, std::string>> rows;
    if (!noise.is_null()) {
        AddRows(NoiseCommand, noise, NoiseFirst, rows);
    }
    if (!headroom.is_null()) {
        AddRows(HeadroomCommand, headroom, HeadroomFirst, rows);
    }
    return rows;
}

NoiseHeadroomPanel::NoiseHeadroomPanel(QWidget* parent)
    : QWidget(parent)
    , message_(new QLabel)
    , table_(MakeCommandTable(tr("Noise and headroom figures"), {tr("Figure"), tr("Value")})) {
    message_->setWordWrap(true);
    message_->setAccessibleName(tr("Noise and headroom message"));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(message_);
    layout->addWidget(table_, 1);
}

void NoiseHeadroomPanel::Show(const CommandJson& noise, const CommandJson& headroom) {
    QStringList messages;
    for (const CommandJson* result : {&noise, &headroom}) {
        const QString error = QString::fromStdString(result->error());
        // When both commands fail with the same message, it is shown once.
        if (!error.isEmpty() && !messages.contains(error)) {
            messages << error;
        }
    }
    message_->setText(messages.join('\n'));
    message_->setVisible(!messages.isEmpty());
    std::vector<QStringList> rows;
    // A failed result goes in as json null, which NoiseHeadroomRows skips; value() is read only
    // after ok().
    for (const auto& [name, value] : NoiseHeadroomRows(
             noise.ok() ? noise.value() : nullptr, headroom.ok() ? headroom.value() : nullptr)) {
        rows.push_back({QString::fromStdString(name), QString::fromStdString(value)});
    }
    FillCommandTable(table_, rows);
}

// An empty message hides the label, but the table is still given no rows.
void NoiseHeadroomPanel::ShowRefusal(const QString& message) {
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    FillCommandTable(table_, {});
}

QString NoiseHeadroomPanel::Message() const {
    return message_->text();
}

} // namespace crossover::designer
