#pragma once

#include <string>
#include <string_view>

namespace crossover::calc {

// What the calculator needs of the window: the text of a box and the caption of a label, both
// addressed by control name, the decimal separator of the user's regional settings, and a place
// to tell what frequency a box's text was read as.
class FormControls {
public:
    virtual ~FormControls() = default;
    virtual std::string Text(std::string_view boxName) const = 0;
    virtual void SetCaption(std::string_view labelName, std::string_view caption) = 0;
    virtual std::string DecimalSeparator() const = 0;
    // The frequency in hertz that the box's text was read as, once its labels are written.
    virtual void ShowFrequencyRead(std::string_view boxName, double hertz) = 0;
};

} // namespace crossover::calc
