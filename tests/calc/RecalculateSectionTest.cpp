/*
 * Runs a section's recalculation against a window held in memory and compares everything it read
 * and wrote. A test fills the form's boxes, calls the recalculation once, then looks at the form's
 * logs: boxes asked for, captions set, and frequencies reported back. The logs only grow, so a
 * form serves one recalculation and each run starts with a new one. The last test leaves the form
 * aside and checks that the section table itself assigns every control name once.
 */
#include "calc/RecalculateSection.h"

#include "calc/SectionTable.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace crossover::calc {
namespace {

// Found by gtest through the cases' own namespace.
using test_support::CaseName;
using test_support::PrintTo;

// A window without a display: boxes by name, and a log of every caption written.
class RecordingForm : public FormControls {
public:
    // The transparent comparison std::less<> lets find take a string_view; with the default
    // comparison the lookup in Text would not compile.
    std::map<std::string, std::string, std::less<>> boxes;
    // Mutable because Text is const in the interface and still has to log the call.
    mutable std::vector<std::string> boxesRead;
    // A list and not a map, so that the order of the captions and a label written twice both show
    // up in the comparison.
    std::vector<std::pair<std::string, std::string>> writes;
    struct FrequencyShown {
        std::string box;
        double hertz;
        std::size_t captionsBefore; // the captions written by then
        bool operator==(const FrequencyShown&) const = default;
    };
    std::vector<FrequencyShown> frequenciesShown;
    std::string separator = ".";

    // A box the test did not fill reads as empty text, the same as a box the user left blank.
    std::string Text(std::string_view boxName) const override {
        boxesRead.emplace_back(boxName);
        const auto found = boxes.find(boxName);
        return found == boxes.end() ? std::string() : found->second;
    }
    void SetCaption(std::string_view labelName, std::string_view caption) override {
        writes.emplace_back(labelName, caption);
    }
    std::string DecimalSeparator() const override { return separator; }
    void ShowFrequencyRead(std::string_view boxName, double hertz) override {
        // Storing the number of captions so far ties the two logs together: a report made before
        // the last label would carry a smaller number than RowsPerSection.
        frequenciesShown.push_back({std::string(boxName), hertz, writes.size()});
    }
};

using Writes = std::vector<std::pair<std::string, std::string>>;

struct RecalculateCase {
    const char* name;
    SectionKind kind;
    const char* box;
    Writes expected; // in the order written
};

// At 1000 Hz both high-pass sections show the same five values, and so do both low-pass ones, so
// only the label names tell a mix-up of sections. Row order is not the numeric order of the
// labels: Low starts with Etiquette42 and then writes Etiquette45.
const RecalculateCase RecalculateCases[] = {
    {"HighFromTexte1",
     SectionKind::High,
     "Texte1",
     {{"Etiquette5", ".0015915"},
      {"Etiquette6", ".000796"},
      {"Etiquette7", "517660."},
      {"Etiquette11", "40740."},
      {"Etiquette12", "47420."}}},
    {"MidHighFromTexte3",
     SectionKind::MidHigh,
     "Texte3",
     {{"Etiquette36", ".0015915"},
      {"Etiquette37", ".000796"},
      {"Etiquette38", "517660."},
      {"Etiquette39", "40740."},
      {"Etiquette40", "47420."}}},
    {"MidLowFromTexte2",
     SectionKind::MidLow,
     "Texte2",
     {{"Etiquette32", ".039077"},
      {"Etiquette35", "10000."},
      {"Etiquette33", ".033564"},
      {"Etiquette31", ".0030735"},
      {"Etiquette34", "20000."}}},
    {"LowFromTexte4",
     SectionKind::Low,
     "Texte4",
     {{"Etiquette42", ".039077"},
      {"Etiquette45", "10000."},
      {"Etiquette43", ".033564"},
      {"Etiquette41", ".0030735"},
      {"Etiquette44", "20000."}}},
};

class RecalculateSectionTest : public testing::TestWithParam<RecalculateCase> {};

TEST_P(RecalculateSectionTest, ReadsItsOwnBoxAndWritesItsOwnLabelsInRowOrder) {
    const RecalculateCase& c = GetParam();
    RecordingForm form;
    // Every other box holds a different frequency, which must not leak into this section.
    for (const char* box : {"Texte1", "Texte2", "Texte3", "Texte4"}) {
        form.boxes[box] = "7";
    }
    // Must follow the loop, which has just put 7 into this box as well.
    form.boxes[c.box] = "1000";
    RecalculateSection(c.kind, form);
    EXPECT_EQ(form.writes, c.expected);
    for (const std::string& read : form.boxesRead) {
        EXPECT_EQ(read, c.box);
    }
    // Once, for its own box, after its five labels.
    const std::vector<RecordingForm::FrequencyShown> shown{{c.box, 1000, RowsPerSection}};
    EXPECT_EQ(form.frequenciesShown, shown);
}

// What the box was read as, by the box's own rules: a letter ends the number, blanks are
// skipped, &H introduces a hexadecimal integer, a text without a number reads as 0.
TEST(RecalculateSectionFrequency, TellsWhatTheBoxWasReadAs) {
    const struct {
        const char* text;
        double hertz;
    } cases[] = {{"3.1k", 3.1}, {"3100", 3100}, {" 3 1 0 0 ", 3100}, {"&H10", 16},
                 {"", 0},       {"kHz", 0},     {"2.5e3", 2500}};
    for (const auto& c : cases) {
        RecordingForm form;
        form.boxes["Texte1"] = c.text;
        RecalculateSection(SectionKind::High, form);
        // Stops here if nothing was reported, since front() on an empty vector is undefined.
        ASSERT_EQ(form.frequenciesShown.size(), 1U) << c.text;
        EXPECT_EQ(form.frequenciesShown.front().hertz, c.hertz) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, RecalculateSectionTest, testing::ValuesIn(RecalculateCases),
                         CaseName<RecalculateCase>);

TEST(RecalculateSectionSeparator, WritesTheFormsSeparator) {
    RecordingForm form;
    form.separator = ",";
    // An empty box reads as 0, and zero is rendered as the bare separator, so every caption must
    // be a single comma.
    form.boxes["Texte4"] = "";
    RecalculateSection(SectionKind::Low, form);
    ASSERT_EQ(form.writes.size(), RowsPerSection);
    for (const auto& [label, caption] : form.writes) {
        EXPECT_EQ(caption, ",") << label;
    }
}

TEST(SectionTableShape, EveryLabelBelongsToOneRow) {
    std::map<std::string_view, int> uses;
    for (const CrossoverSection& section : SectionTable()) {
        // Compares addresses: the lookup by kind has to return the table's own entry, not an equal
        // copy or another section.
        EXPECT_EQ(&SectionOf(section.kind), &section);
        ++uses[section.frequencyBox];
        ++uses[section.captionLabel];
        for (const ComponentRow& row : section.rows) {
            ++uses[row.designatorLabel];
            ++uses[row.valueLabel];
        }
    }
    // Four sections with a box, a caption label and two labels for each of five rows make 4 x 12 =
    // 48 distinct names. A name used twice would lower this total, and the loop below then tells
    // which one it is.
    EXPECT_EQ(uses.size(), 4U * (2 + 2 * RowsPerSection));
    for (const auto& [name, count] : uses) {
        EXPECT_EQ(count, 1) << name;
    }
}

} // namespace
} // namespace crossover::calc
