#pragma once

#include "ui/FormDescription.h"

#include <string_view>

namespace crossover::ui {

// The calculator's only window: its settings and every one of its 53 controls.
const FormSpec& Feuille1Layout();

inline constexpr std::string_view ExitButtonName = "Command1";
inline constexpr std::string_view DiagramBoxName = "Image1";

} // namespace crossover::ui
