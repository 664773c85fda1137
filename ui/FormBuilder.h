#pragma once

#include "ui/FormDescription.h"

#include <QWidget>
#include <map>
#include <string_view>
#include <vector>

namespace crossover::ui {

struct BuiltForm {
    std::map<std::string_view, QWidget*> controls; // by name
    std::vector<QWidget*> focusOrder;              // the controls that take the focus, by tab index
};

// Turns a form description into the window's settings and its child controls, at the logical
// density of the window's screen. Controls get absolute rectangles and no layout, so nothing
// moves when the window is resized.
BuiltForm BuildForm(QWidget& window, const FormSpec& form);

} // namespace crossover::ui
