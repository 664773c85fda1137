#include "designer/NoiseHeadroomPanel.h"

#include "designer/CommandTable.h"
#include "designer/FigureRows.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace crossover::designer {
namespace {

constexpr const char* NoiseCommand = "noise";
constexpr const char* HeadroomCommand = "headroom";
constexpr const char* DensityKey = "density";

void AddRows(const std::string& command, const nlohmann::json& json,
             std::vector<std::pair<std::string, std::string>>& rows) {
    for (auto& [name, value] : FigureRows(json)) {
        rows.emplace_back(command + "." + name, std::move(value));
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>> NoiseHeadroomRows(const nlohmann::json& noise,
                                                                   const nlohmann::json& headroom) {
    std::vector<std::pair<std::string, std::string>> rows;
    if (!noise.is_null()) {
        nlohmann::json figures = noise;
        figures.erase(DensityKey);
        AddRows(NoiseCommand, figures, rows);
    }
    if (!headroom.is_null()) {
        AddRows(HeadroomCommand, headroom, rows);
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
        const QString error = QString::fromStdString(result->error);
        if (!error.isEmpty() && !messages.contains(error)) {
            messages << error;
        }
    }
    message_->setText(messages.join('\n'));
    message_->setVisible(!messages.isEmpty());
    std::vector<QStringList> rows;
    for (const auto& [name, value] :
         NoiseHeadroomRows(noise.error.empty() ? noise.json : nullptr,
                           headroom.error.empty() ? headroom.json : nullptr)) {
        rows.push_back({QString::fromStdString(name), QString::fromStdString(value)});
    }
    FillCommandTable(table_, rows);
}

void NoiseHeadroomPanel::ShowRefusal(const QString& message) {
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    FillCommandTable(table_, {});
}

QString NoiseHeadroomPanel::Message() const {
    return message_->text();
}

} // namespace crossover::designer
