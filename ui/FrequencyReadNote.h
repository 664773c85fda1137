#pragma once

#include <QString>
#include <string_view>

namespace crossover::ui {

// What a frequency box tells of its text, as its tooltip and its accessible description: the
// frequency it read, "read as 3.1 Hz", written with the decimal separator of the value labels.
// A unit letter ends the number, so "3.1k" reads as 3.1 Hz; the note shows it.
QString FrequencyReadNote(double hertz, std::string_view decimalSeparator);

} // namespace crossover::ui
