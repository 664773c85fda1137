// The names and places of the parts: the copies of a repeated row are lettered in their order
// along the signal path, walked here through the netlist table as a graph from each block's drive
// node, and each part's place names that order and the nodes it joins.

#include "circuit/DiagramPlace.h"

#include "circuit/BlockTopology.h"
#include "circuit/PartValues.h"

#include <gtest/gtest.h>
#include <string>

namespace crossover::circuit {
namespace {

TEST(DiagramPlace, CopiesAreLetteredAlongTheSignalPath) {
    for (std::size_t s = 0; s < 4; ++s) {
        const auto section = static_cast<calc::SectionKind>(s);
        Node at = BlockOf(section).drive;
        std::string row;
        for (int step = 0; step < 3; ++step) {
            // The one copy of the section that leaves this node and has not been walked yet.
            int found = 0;
            PartIndex next = 0;
            for (PartIndex i = 0; i < PartCount; ++i) {
                const NetlistPart& p = Netlist[i];
                const bool copy = p.source.form == ValueSource::Form::SectionRow &&
                                  p.source.section == section && p.copy != 0;
                if (copy && p.nodes[0] == at) {
                    next = i;
                    ++found;
                }
            }
            ASSERT_EQ(found, 1) << "section " << s << " step " << step;
            const std::string name = DesignatorOf(next);
            const char letter = "abc"[step];
            EXPECT_EQ(name.back(), letter) << name;
            if (step == 0) {
                row = name.substr(0, name.size() - 1);
            }
            EXPECT_EQ(name, row + letter);
            EXPECT_TRUE(PlaceOf(next).starts_with("series " + std::to_string(step + 1) + " of 3"))
                << PlaceOf(next);
            at = Netlist[next].nodes[1];
        }
        EXPECT_EQ(at, BlockOf(section).inverting) << "the third copy ends at the op-amp";
    }
}

TEST(DiagramPlace, NamesTheNodesEachPartJoins) {
    for (PartIndex i = 0; i < PartCount; ++i) {
        const NetlistPart& p = Netlist[i];
        const std::string place = PlaceOf(i);
        if (p.kind == PartKind::OpAmp) {
            EXPECT_TRUE(place.ends_with(" driving " + std::string(NameOf(p.nodes[2])))) << place;
            continue;
        }
        EXPECT_TRUE(place.ends_with(" from " + std::string(NameOf(p.nodes[0])) + " to " +
                                    std::string(NameOf(p.nodes[1]))))
            << DesignatorOf(i) << ": " << place;
        EXPECT_EQ(place.find(','), std::string::npos) << "a CSV field without quotes";
    }
}

} // namespace
} // namespace crossover::circuit
