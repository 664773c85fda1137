#pragma once

// The component calculator of the crossover: the section table, the reading of a frequency, the
// rendering of a value and the evaluation of a section. No toolkit is involved.

#include "base/ShortestText.h"
#include "calc/EvaluateSection.h"
#include "calc/FormControls.h"
#include "calc/FormatWithPattern.h"
#include "calc/ReadFrequency.h"
#include "calc/RecalculateSection.h"
#include "calc/SectionKind.h"
#include "calc/SectionTable.h"
