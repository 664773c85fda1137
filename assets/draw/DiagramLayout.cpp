#include "assets/draw/DiagramLayout.h"

#include "assets/draw/FilterBlock.h"

#include <algorithm>
#include <array>

namespace crossover::assets {
namespace {

// The input stage U1 and the wires that carry its output to the blocks and the blocks'
// outputs to the terminals. A dot is given by its centre.
// clang-format off
constexpr Wire InputStageWires[] = {
    // INPUT through the input 100K and the dot (55, 237) into U1's inverting input
    {{22, 237}, {66, 237}},
    // up x 55 from the dot (55, 237), through "3pf" on y 173, down x 103 to the dot (103, 245)
    {{55, 237}, {55, 173}, {103, 173}, {103, 245}},
    // the feedback 100K between the dots (55, 201) and (103, 201)
    {{55, 201}, {103, 201}},
    // U1's non-inverting input to its ground
    {{66, 253}, {51, 253}, {51, 269}},
    // U1's apex into the dot (103, 245)
    {{97, 245}, {103, 245}},
    // through "150" up to HP_FEED, the dot (119, 185)
    {{103, 245}, {119, 245}, {119, 185}},
    // without the "150" into R (1) of the Low block
    {{103, 245}, {103, 301}, {134, 301}},
    // HP_FEED into C (1) of the High block
    {{119, 185}, {134, 185}},
    // HP_FEED up the left side of the picture into Cm (1) of the U4 block
    {{119, 185}, {119, 140}, {41, 140}, {41, 57}, {50, 57}},
    // U4's output into Rm (1) of the U5 block
    {{184, 65}, {190, 65}},
    // the block outputs to their terminals
    {{347, 73}, {363, 73}},
    {{279, 193}, {303, 193}},
    {{291, 309}, {307, 309}},
};

constexpr InlinePart InputStageParts[] = {
    ResistorInRow(237, {30, 40}),     // input "100K"
    ResistorInRow(201, {70, 80}),     // feedback "100K"
    CapacitorInRow(173, {74, 79}),    // "3pf"
    ResistorInColumn(119, {216, 226}), // "150"
};

constexpr Point InputStageDots[] = {{55, 237}, {55, 201}, {103, 201}, {103, 245}, {119, 185}};

constexpr Amplifier InputAmplifier = Triangle({66, 97}, {230, 260});
constexpr Ground InputGround = GroundSymbol(51, {269, 271, 273});

constexpr Point Terminals[] = {
    {22, 237},  // INPUT
    {363, 73},  // MID- / RANGE
    {303, 193}, // HIGH
    {307, 309}, // LOW
};

constexpr std::array<FilterBlockLayout, 4> FilterBlocks{{
    {.amplifier = "U4", .response = Response::HighPass,
     .triangle = Triangle({150, 181}, {50, 80}),
     .invertingRow = 57, .nonInvertingRow = 73, .outputRow = 65,
     .seriesParts = {{{50, 55}, {86, 91}, {118, 123}}},
     .node1Dot = {71, 57}, .node2Dot = {107, 57}, .invertingDot = {143, 57},
     .shuntAtNode1 = {80, 90}, .shuntAtNode2 = {80, 90},
     .groundRail = 105, .groundRailDot = {107, 105}, .groundBars = {113, 115, 117},
     .returnColumn = 138,
     .bridge = {16, 21}, .topRail = 5,
     .feedbackRow = 21, .feedback = {154, 164},
     .outputColumn = 184, .outputColumnDots = {{{184, 21}, {184, 65}}}},
    {.amplifier = "U5", .response = Response::LowPass,
     .triangle = Triangle({302, 333}, {58, 88}),
     .invertingRow = 65, .nonInvertingRow = 81, .outputRow = 73,
     .seriesParts = {{{190, 200}, {230, 240}, {266, 276}}},
     .node1Dot = {211, 65}, .node2Dot = {255, 65}, .invertingDot = {291, 65},
     .shuntAtNode1 = {88, 93}, .shuntAtNode2 = {88, 93},
     .groundRail = 108, .groundRailDot = {255, 108}, .groundBars = {115, 117, 119},
     .returnColumn = 295,
     .bridge = {32, 42}, .topRail = 5,
     .feedbackRow = 29, .feedback = {314, 319},
     .outputColumn = 347, .outputColumnDots = {{{347, 29}, {347, 73}}}},
    {.amplifier = "U2", .response = Response::HighPass,
     .triangle = Triangle({234, 265}, {178, 208}),
     .invertingRow = 185, .nonInvertingRow = 201, .outputRow = 193,
     .seriesParts = {{{134, 139}, {170, 175}, {202, 207}}},
     .node1Dot = {159, 185}, .node2Dot = {191, 185}, .invertingDot = {228, 185},
     .shuntAtNode1 = {208, 218}, .shuntAtNode2 = {208, 218},
     .groundRail = 233, .groundRailDot = {191, 233}, .groundBars = {240, 242, 244},
     .returnColumn = 222,
     .bridge = {144, 149}, .topRail = 129,
     .feedbackRow = 149, .feedback = {238, 248},
     .outputColumn = 279, .outputColumnDots = {{{279, 149}, {279, 193}}}},
    // The return column is the inverting dot's column, but the two wires do not meet: the
    // inverting node's wire rises from the dot, the return rises from the rail to y 317 only.
    {.amplifier = "U3", .response = Response::LowPass,
     .triangle = Triangle({246, 277}, {294, 324}),
     .invertingRow = 301, .nonInvertingRow = 317, .outputRow = 309,
     .seriesParts = {{{134, 144}, {174, 184}, {210, 220}}},
     .node1Dot = {155, 301}, .node2Dot = {199, 301}, .invertingDot = {235, 301},
     .shuntAtNode1 = {324, 329}, .shuntAtNode2 = {324, 329},
     .groundRail = 343, .groundRailDot = {199, 343}, .groundBars = {351, 353, 355},
     .returnColumn = 235,
     .bridge = {268, 278}, .topRail = 247,
     .feedbackRow = 271, .feedback = {264, 269},
     .outputColumn = 291, .outputColumnDots = {{{291, 271}, {291, 309}}}},
}};

// Every text of the diagram, by the top-left corner of its inked pixels. Designators and
// printed values are blue, terminal names and the legend black.
constexpr PrintedText Texts[] = {
    {"C6",          Ink::Blue,  {310, 8}},
    {"R5",          Ink::Blue,  {151, 9}},
    {"C5",          Ink::Blue,  {124, 16}},
    {"R8",          Ink::Blue,  {267, 34}},
    {"Cm",          Ink::Blue,  {46, 36}},
    {"Cm",          Ink::Blue,  {82, 36}},
    {"Cm",          Ink::Blue,  {114, 36}},
    {"U4",          Ink::Blue,  {158, 39}},
    {"Rm",          Ink::Blue,  {188, 48}},
    {"Rm",          Ink::Blue,  {228, 48}},
    {"Rm",          Ink::Blue,  {264, 48}},
    {"U5",          Ink::Blue,  {314, 49}},
    {"R6",          Ink::Blue,  {83, 82}},
    {"R7",          Ink::Blue,  {119, 82}},
    {"MID-",        Ink::Black, {339, 83}},
    {"C7",          Ink::Blue,  {228, 88}},
    {"C8",          Ink::Blue,  {272, 88}},
    {"RANGE",       Ink::Black, {339, 100}},
    {"R1",          Ink::Blue,  {236, 132}},
    {"C1",          Ink::Blue,  {208, 144}},
    {"3pf",         Ink::Blue,  {66, 152}},
    {"C",           Ink::Blue,  {134, 164}},
    {"C",           Ink::Blue,  {170, 164}},
    {"C",           Ink::Blue,  {202, 164}},
    {"U2",          Ink::Blue,  {242, 167}},
    {"HIGH",        Ink::Black, {309, 185}},
    {"100K",        Ink::Blue,  {63, 188}},
    {"R3",          Ink::Blue,  {203, 210}},
    {"R2",          Ink::Blue,  {167, 211}},
    {"150",         Ink::Blue,  {126, 218}},
    {"U1",          Ink::Blue,  {74, 219}},
    {"100K",        Ink::Blue,  {22, 220}},
    {"INPUT",       Ink::Black, {6, 244}},
    {"C2",          Ink::Blue,  {260, 250}},
    {"R4",          Ink::Blue,  {211, 270}},
    {"U3",          Ink::Blue,  {254, 283}},
    {"R",           Ink::Blue,  {136, 284}},
    {"R",           Ink::Blue,  {176, 284}},
    {"R",           Ink::Blue,  {212, 284}},
    {"LOW",         Ink::Black, {313, 301}},
    {"C3",          Ink::Blue,  {172, 324}},
    {"C4",          Ink::Blue,  {216, 324}},
    {"U1-U5=LF356", Ink::Black, {20, 332}},
};
// clang-format on

static_assert(std::ranges::all_of(FilterBlocks, FitsTheBlockShape));
static_assert(InputAmplifier.InvertingRow() == 237 && InputAmplifier.NonInvertingRow() == 253 &&
              InputAmplifier.Apex() == Point{97, 245});

} // namespace

Schematic DiagramSchematic() {
    Schematic schematic;
    schematic.wires.assign(std::begin(InputStageWires), std::end(InputStageWires));
    schematic.parts.assign(std::begin(InputStageParts), std::end(InputStageParts));
    schematic.junctionDots.assign(std::begin(InputStageDots), std::end(InputStageDots));
    schematic.amplifiers.push_back(InputAmplifier);
    schematic.grounds.push_back(InputGround);
    schematic.terminals.assign(std::begin(Terminals), std::end(Terminals));
    for (const FilterBlockLayout& block : FilterBlocks) {
        AddFilterBlock(block, schematic);
    }
    schematic.texts.assign(std::begin(Texts), std::end(Texts));
    return schematic;
}

} // namespace crossover::assets
