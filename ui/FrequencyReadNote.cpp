/*
 * Words the note from a frequency and a separator, with infinities taken first so that they get
 * words instead of digits.
 */
#include "ui/FrequencyReadNote.h"

#include "base/ShortestText.h"

#include <cmath>
#include <string>

namespace crossover::ui {

QString FrequencyReadNote(double hertz, std::string_view decimalSeparator) {
    if (std::isinf(hertz)) {
        return hertz > 0 ? QStringLiteral("read as infinitely many Hz")
                         : QStringLiteral("read as minus infinitely many Hz");
    }
    // 3.1, not 3.1000000000000001.
    std::string number = base::ShortestText(hertz);
    // A number without a point, such as 1000, stays as it is; the separator may be longer than one
    // character.
    if (const auto point = number.find('.'); point != std::string::npos) {
        number.replace(point, 1, decimalSeparator);
    }
    return QStringLiteral("read as ") + QString::fromStdString(number) + QStringLiteral(" Hz");
}

} // namespace crossover::ui
