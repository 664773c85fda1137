/*
 * Turns the stages requested after each crossover output into op-amp circuits with computed part
 * values. ArrangeStages checks the requests and sorts them per way; BuildStages expects that
 * result, starts at the way's output node and drives each stage from the output of the one before.
 * For each stage a StageBuilder appends nodes and parts to the shared StageNetlist, while the
 * Build functions choose the circuit and record the part indices in its roles. IntendedTransfer
 * restates the closed forms that the part values come from, so a change to a formula in one place
 * needs the same change in the other.
 */
#include "circuit/OutputStages.h"

#include "base/ShortestText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace crossover::circuit {
namespace {

// The resistance every stage's values are scaled to: the level of the crossover's own blocks.
constexpr double ReferenceOhms = 10e3;

// Indexed by Output, so the letters must keep the order high, mid, low.
constexpr std::array<char, OutputCount> WayLetters{'H', 'M', 'L'};

std::string Text(double value) {
    return base::ShortestText(value);
}

// A time in microseconds, to nine digits: what was typed, free of the binary noise of its
// scaling ("10" for 10us read as 9.999999999999999e-06 s).
std::string Microseconds(double seconds) {
    char buffer[32];
    // Nine significant digits in general format take at most 16 characters, exponent and sign
    // included, so the buffer cannot run out and the error code is not looked at.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, seconds * 1e6, std::chars_format::general, 9)
            .ptr;
    return std::string(buffer, end);
}

std::string RangeReason(std::string_view way, std::string_view what, std::string_view asked,
                        std::string_view range) {
    return std::string(way) + ": " + std::string(what) + " " + std::string(asked) +
           " is out of range: " + std::string(range);
}

// Checks only the fields that the request's kind uses: a gain request passes with its frequency
// still 0. Bounds are inclusive, and NaN or infinity fails. The first field out of range decides
// the message, in the order frequency, gain, Q.
base::Checked<void> CheckRequest(Output way, const StageRequest& r) {
    const std::string_view name = NameOf(way);
    const auto inRange = [](double v, double lo, double hi) {
        return std::isfinite(v) && v >= lo && v <= hi;
    };
    const auto frequencyOk = [&]() -> base::Checked<void> {
        if (!inRange(r.frequencyHz, StageMinHz, StageMaxHz)) {
            return base::Checked<void>::Failure(
                RangeReason(name, NameOf(r.kind), Text(r.frequencyHz) + " Hz",
                            "the frequency must be from 10 Hz to 40 kHz"));
        }
        return {};
    };
    switch (r.kind) {
    case StageKind::Gain:
        if (!inRange(r.gainDb, GainStageMinDb, GainStageMaxDb)) {
            return base::Checked<void>::Failure(
                RangeReason(name, "gain", Text(r.gainDb) + " dB", "from -20 to +12 dB"));
        }
        return {};
    case StageKind::Allpass:
        if (!inRange(r.delaySeconds, AllpassMinSeconds, AllpassMaxSeconds)) {
            return base::Checked<void>::Failure(RangeReason(
                name, "all-pass delay", Text(r.delaySeconds) + " s", "from 1 us to 2 ms"));
        }
        return {};
    case StageKind::Shelf:
        if (auto f = frequencyOk(); !f) {
            return f;
        }
        // 0 dB is refused because it makes g = 1, and BuildShelf would then compute RA = 10 kOhm *
        // (1 / 1 - 1) = 0.
        if (!inRange(r.gainDb, ShelfMinDb, ShelfMaxDb) || r.gainDb == 0) {
            return base::Checked<void>::Failure(
                RangeReason(name, "shelf", Text(r.gainDb) + " dB", "from -12 to +12 dB, not 0"));
        }
        return {};
    case StageKind::Notch:
        if (auto f = frequencyOk(); !f) {
            return f;
        }
        // 0 dB would make A = 1 and the ratio in BuildNotch 0, leaving RA and RF with no
        // resistance.
        if (!inRange(r.gainDb, NotchMinDb, NotchMaxDb) || r.gainDb == 0) {
            return base::Checked<void>::Failure(
                RangeReason(name, "notch", Text(r.gainDb) + " dB", "from -20 to +6 dB, not 0"));
        }
        if (!inRange(r.q, NotchMinQ, NotchMaxQ)) {
            return base::Checked<void>::Failure(
                RangeReason(name, "notch Q", Text(r.q), "from 0.5 to 10"));
        }
        return {};
    }
    return {};
}

// A stage under construction: its nodes and parts are added to the netlist as they are named.
class StageBuilder {
public:
    // The way's letter and the stage's number on that way prefix every name: the second stage on
    // the mid way gets nodes such as M2_OUT and parts such as RM2F. The number must therefore
    // differ between stages of a way, or names would repeat.
    StageBuilder(StageNetlist& netlist, Output way, int number, StageNode input)
        : netlist_(netlist)
        , prefix_(std::string(1, WayLetters[static_cast<std::size_t>(way)]) +
                  std::to_string(number)) {
        stage_.way = way;
        stage_.input = input;
    }

    // The name is pushed first, so the first stage node gets the number NodeCount and
    // nodeNames[node - NodeCount] finds its name again in NameOfNode.
    StageNode NewNode(std::string_view suffix) {
        netlist_.nodeNames.push_back(prefix_ + '_' + std::string(suffix));
        return static_cast<StageNode>(NodeCount + netlist_.nodeNames.size() - 1);
    }
    // Returns the part's index in the netlist, which is what StageRoles stores. Parts are only
    // appended, so earlier indices stay valid.
    std::size_t Add(PartKind kind, std::array<StageNode, 3> nodes, double value,
                    std::string_view role) {
        const char letter = kind == PartKind::Resistor    ? 'R'
                            : kind == PartKind::Capacitor ? 'C'
                                                          : 'U';
        netlist_.parts.push_back({kind, nodes, value, letter + prefix_ + std::string(role)});
        return netlist_.parts.size() - 1;
    }
    // A resistor or capacitor has two ends; the third entry is filled with ground and carries no
    // connection.
    std::size_t R(StageNode a, StageNode b, double ohms, std::string_view role) {
        return Add(PartKind::Resistor, {a, b, GroundNode}, ohms, role);
    }
    std::size_t C(StageNode a, StageNode b, double farads, std::string_view role) {
        return Add(PartKind::Capacitor, {a, b, GroundNode}, farads, role);
    }
    std::size_t Amp(StageNode inverting, StageNode nonInverting, StageNode output,
                    std::string_view role = {}) {
        return Add(PartKind::OpAmp, {inverting, nonInverting, output}, 0.0, role);
    }

    // Open to change: the Build functions set the circuit, the output and the roles, and
    // BuildStages adds the request and, for an all-pass, the section numbers.
    BuiltStage& Stage() { return stage_; }

private:
    StageNetlist& netlist_;
    std::string prefix_;
    BuiltStage stage_;
};

// Picks the circuit by sign and size of the gain. Inversion comes first, as one inverting
// amplifier serves boost, cut and unity alike. The test for 0 dB must precede the last branch,
// which would otherwise give a divider with RA = 0. At +6 dB g is 1.995 and RF 9.95 kOhm; at -6 dB
// g is 0.501 and RA 9.95 kOhm over RB 10 kOhm.
void BuildGain(StageBuilder& b, const StageRequest& r) {
    BuiltStage& s = b.Stage();
    StageRoles& roles = s.roles;
    const double g = std::pow(10.0, r.gainDb / 20);
    const StageNode in = s.input;
    if (r.inverted) {
        s.circuit = StageCircuit::Inverting;
        const StageNode minus = b.NewNode("N");
        s.output = b.NewNode("OUT");
        roles.ri = b.R(in, minus, ReferenceOhms, "I");
        roles.rf = b.R(minus, s.output, ReferenceOhms * g, "F");
        roles.amp = b.Amp(minus, GroundNode, s.output);
    } else if (r.gainDb == 0) {
        s.circuit = StageCircuit::Follower;
        s.output = b.NewNode("OUT");
        roles.amp = b.Amp(s.output, in, s.output);
    } else if (g > 1) {
        s.circuit = StageCircuit::NonInverting;
        const StageNode minus = b.NewNode("N");
        s.output = b.NewNode("OUT");
        roles.rg = b.R(minus, GroundNode, ReferenceOhms, "G");
        roles.rf = b.R(minus, s.output, ReferenceOhms * (g - 1), "F");
        roles.amp = b.Amp(minus, in, s.output);
    } else {
        s.circuit = StageCircuit::DividerFollower;
        const StageNode plus = b.NewNode("P");
        s.output = b.NewNode("OUT");
        roles.ra = b.R(in, plus, ReferenceOhms * (1 / g - 1), "A");
        roles.rb = b.R(plus, GroundNode, ReferenceOhms, "B");
        roles.amp = b.Amp(s.output, plus, s.output);
    }
}

// The + input sees Vin / (1 + sRC), and the equal RI and RF give Vout = 2 V+ - Vin, which is (1 -
// sRC) / (1 + sRC). Its magnitude stays 1 and its delay at low frequencies is 2 RC, so a time
// constant of 50 us, which takes C = 5 nF, delays by 100 us.
void BuildAllpassSection(StageBuilder& b, double timeConstant) {
    BuiltStage& s = b.Stage();
    StageRoles& roles = s.roles;
    s.circuit = StageCircuit::AllpassLag;
    const StageNode plus = b.NewNode("P");
    const StageNode minus = b.NewNode("N");
    s.output = b.NewNode("OUT");
    roles.r = b.R(s.input, plus, ReferenceOhms, "R");
    roles.c = b.C(plus, GroundNode, timeConstant / ReferenceOhms, "");
    roles.ri = b.R(s.input, minus, ReferenceOhms, "I");
    roles.rf = b.R(minus, s.output, ReferenceOhms, "F");
    roles.amp = b.Amp(minus, plus, s.output);
}

// The pole and the zero lie a factor sqrt(g) to either side of the requested frequency, so the
// gain there is half the shelf's decibels, with 0 dB far below and the full level far above. One
// circuit cannot do both signs with positive resistors: RF = RG (g - 1) needs g > 1 and RA = RB (1
// / g - 1) needs g < 1.
void BuildShelf(StageBuilder& b, const StageRequest& r) {
    BuiltStage& s = b.Stage();
    StageRoles& roles = s.roles;
    const double g = std::pow(10.0, r.gainDb / 20);
    const double w0 = 2 * std::numbers::pi * r.frequencyHz;
    if (g > 1) {
        // wp = 1 / (RG C), wz = 1 / ((RF + RG) C): wp / wz = 1 + RF / RG = g.
        s.circuit = StageCircuit::ShelfBoost;
        const StageNode minus = b.NewNode("N");
        const StageNode leg = b.NewNode("G");
        s.output = b.NewNode("OUT");
        const double wp = w0 * std::sqrt(g);
        roles.rg = b.R(minus, leg, ReferenceOhms, "G");
        roles.c = b.C(leg, GroundNode, 1 / (wp * ReferenceOhms), "");
        roles.rf = b.R(minus, s.output, ReferenceOhms * (g - 1), "F");
        roles.amp = b.Amp(minus, s.input, s.output);
    } else {
        // wz = 1 / (RB C), wp = 1 / ((RA + RB) C): wp / wz = RB / (RA + RB) = g.
        s.circuit = StageCircuit::ShelfCut;
        const StageNode plus = b.NewNode("P");
        const StageNode leg = b.NewNode("G");
        s.output = b.NewNode("OUT");
        // For -6 dB at 115 Hz, g = 0.501 puts the zero at 1.41 times 115 Hz, which gives C of
        // about 98 nF, with RA 9.95 kOhm.
        const double wz = w0 / std::sqrt(g);
        roles.ra = b.R(s.input, plus, ReferenceOhms * (1 / g - 1), "A");
        roles.rb = b.R(plus, leg, ReferenceOhms, "B");
        roles.c = b.C(leg, GroundNode, 1 / (wz * ReferenceOhms), "");
        roles.amp = b.Amp(s.output, plus, s.output);
    }
}

// Builds an inverting band-pass from the input and mixes it with the input, so that the gain is 1
// far from the centre and A^2 at it. For -6 dB with Q 2, A = 0.708 and qd = 1.42, so k = 1, R2 =
// 20 kOhm, R3 = 3.32 kOhm, and RA and RF are 4.99 kOhm.
void BuildNotch(StageBuilder& b, const StageRequest& r) {
    BuiltStage& s = b.Stage();
    StageRoles& roles = s.roles;
    // Divided by 40, not 20, because the centre gain is A^2: the numerator's middle term carries A
    // and the denominator's 1 / A.
    const double a = std::pow(10.0, r.gainDb / 40);
    const double w0 = 2 * std::numbers::pi * r.frequencyHz;
    // The band-pass's own Q: 1 + (A^2 - 1) BP has the notch's numerator when BP's Q is A Q.
    const double qd = a * r.q;
    // Its gain at the centre, K = R2 / (2 R1), at most 1, and below 2 qd^2 so that R3 exists.
    const double k = std::min(1.0, qd * qd);
    const double r1 = ReferenceOhms;
    // Follows from the band-pass's Q = w0 C R2 / 2 with R2 = 2 k R1, both capacitors being equal.
    const double c = qd / (k * w0 * r1);
    const double r2 = 2 * k * r1;
    // With k = min(1, qd^2) the divisor is at least 1, so R3 is positive and no larger than R1.
    // Where qd is below 1 the divisor is exactly 1 in the formula and R3 equals R1.
    const double r3 = r1 / (2 * qd * qd / k - 1);
    const StageNode x = b.NewNode("X");
    const StageNode bandMinus = b.NewNode("BN");
    const StageNode band = b.NewNode("BP");
    roles.r1 = b.R(s.input, x, r1, "BP1");
    roles.r3 = b.R(x, GroundNode, r3, "BP3");
    roles.c1 = b.C(x, bandMinus, c, "BP1");
    roles.c2 = b.C(x, band, c, "BP2");
    roles.r2 = b.R(bandMinus, band, r2, "BP2");
    roles.bandAmp = b.Amp(bandMinus, GroundNode, band, "BP");
    const StageNode plus = b.NewNode("P");
    const StageNode minus = b.NewNode("N");
    s.output = b.NewNode("OUT");
    if (a > 1) {
        // V+ = Vin RB / (RA + RB), Vout = V+ (1 + RF / RI) - Vbp RF / RI, Vbp = -K BP Vin.
        s.circuit = StageCircuit::PeakBoost;
        // Dividing by k makes up for the band-pass's lower centre gain. RA / RB equals RF / RI, so
        // the direct path comes out at exactly 1. The band-pass inverts, hence a boost feeds it to
        // the - input.
        const double ratio = (a * a - 1) / k; // RF / RI
        roles.ra = b.R(s.input, plus, ReferenceOhms * ratio, "A");
        roles.rb = b.R(plus, GroundNode, ReferenceOhms, "B");
        roles.ri = b.R(band, minus, ReferenceOhms, "I");
        roles.rf = b.R(minus, s.output, ReferenceOhms * ratio, "F");
    } else {
        // V+ = (Vin RB + Vbp RA) / (RA + RB), gain 1 + RF / RG = (RA + RB) / RB.
        s.circuit = StageCircuit::PeakCut;
        // Here the band-pass goes to the + input, where its inversion subtracts it from the drive.
        // The gain (RA + RB) / RB undoes the loss of the summing resistors.
        const double ratio = (1 - a * a) / k; // RA / RB
        roles.ra = b.R(s.input, plus, ReferenceOhms * ratio, "A");
        roles.rb = b.R(band, plus, ReferenceOhms, "B");
        roles.rg = b.R(minus, GroundNode, ReferenceOhms, "G");
        roles.rf = b.R(minus, s.output, ReferenceOhms * ratio, "F");
    }
    roles.amp = b.Amp(minus, plus, s.output);
}

// Shelves and notches share rank 0, so ArrangeStages leaves them in the order given relative to
// each other.
int KindOrder(StageKind kind) {
    return kind == StageKind::Gain ? 2 : kind == StageKind::Allpass ? 1 : 0;
}

} // namespace

// Indexed by the enum's value, so the names must follow the order of StageKind.
std::string_view NameOf(StageKind kind) {
    constexpr std::array<std::string_view, 4> names{"shelf", "notch", "allpass", "gain"};
    return names[static_cast<std::size_t>(kind)];
}

// Checks every range on a way before its counts, way by way from high to low, and returns the
// first refusal alone.
base::Checked<StageRequests> ArrangeStages(const StageRequests& requests) {
    StageRequests arranged;
    for (std::size_t w = 0; w < OutputCount; ++w) {
        const auto way = static_cast<Output>(w);
        int gains = 0, allpasses = 0;
        for (const StageRequest& r : requests.ways[w]) {
            if (auto check = CheckRequest(way, r); !check) {
                return base::Checked<StageRequests>::Failure(check.error());
            }
            gains += r.kind == StageKind::Gain ? 1 : 0;
            allpasses += r.kind == StageKind::Allpass ? 1 : 0;
        }
        if (gains > 1) {
            return base::Checked<StageRequests>::Failure(
                std::string(NameOf(way)) +
                ": one gain stage a way (--gain and --invert together make one)");
        }
        if (allpasses > 1) {
            return base::Checked<StageRequests>::Failure(std::string(NameOf(way)) +
                                                         ": one all-pass delay a way");
        }
        // One pass per rank keeps the given order within a rank: gain, notch, all-pass, shelf
        // becomes notch, shelf, all-pass, gain.
        for (int order = 0; order < 3; ++order) {
            for (const StageRequest& r : requests.ways[w]) {
                if (KindOrder(r.kind) == order) {
                    arranged.ways[w].push_back(r);
                }
            }
        }
    }
    return arranged;
}

// The band edge sets how many all-pass sections a delay needs, so a lower corner makes the same
// delay cheaper. No low-pass corner ends the high way, hence the fixed 20 kHz.
double BandEdgeHz(Output way, const SectionFrequencies& corners) {
    switch (way) {
    case Output::High:
        return 20e3;
    case Output::Mid:
        return corners[static_cast<std::size_t>(calc::SectionKind::MidLow)];
    case Output::Low:
        return corners[static_cast<std::size_t>(calc::SectionKind::Low)];
    }
    return 20e3;
}

int AllpassSectionsFor(double delaySeconds, double edgeHz) {
    const double omega = 2 * std::numbers::pi * edgeHz;
    // 1 / (1 + x^2) >= 1 - tolerance, x = omega delay / (2 n).
    const double xMax = std::sqrt(1 / (1 - AllpassDelayTolerance) - 1);
    // 100 us up to 20 kHz gives omega delay = 12.57 and n = 18.85, hence 19 sections. A delay
    // short enough for n below 1 still takes one.
    const double n = omega * delaySeconds / (2 * xMax);
    // The rounding of n itself must not lose a section that the bound needs.
    int sections = std::max(1, static_cast<int>(std::ceil(n * (1 - 1e-12))));
    return sections;
}

// Expects requests from ArrangeStages: ranges are not checked again, and stages are built in the
// order found. The one refusal made here is for too many all-pass sections, which depends on the
// corners; it returns no partly built netlist.
base::Checked<StageNetlist> BuildStages(const StageRequests& arranged,
                                        const SectionFrequencies& corners) {
    StageNetlist netlist;
    for (std::size_t w = 0; w < OutputCount; ++w) {
        const auto way = static_cast<Output>(w);
        // Starts as the crossover's own output node and moves to each new stage's output; a way
        // without requests keeps it unchanged.
        StageNode node = netlist.outputs[w];
        int number = 0;
        for (const StageRequest& r : arranged.ways[w]) {
            if (r.kind == StageKind::Allpass) {
                const double edge = BandEdgeHz(way, corners);
                const int sections = AllpassSectionsFor(r.delaySeconds, edge);
                if (sections > MaxAllpassSections) {
                    return base::Checked<StageNetlist>::Failure(
                        std::string(NameOf(way)) + ": an all-pass delay of " +
                        Microseconds(r.delaySeconds) + " us up to " + Text(edge) + " Hz needs " +
                        std::to_string(sections) + " sections, more than the " +
                        std::to_string(MaxAllpassSections) + " a way may hold");
                }
                // Each section takes a stage number of its own, which keeps part names distinct.
                // With 100 us in 19 sections each has a time constant of 2.63 us and C = 263 pF;
                // the 19 delays of 2 RC add up to 100 us.
                for (int k = 0; k < sections; ++k) {
                    StageBuilder b(netlist, way, ++number, node);
                    BuildAllpassSection(b, r.delaySeconds / (2 * sections));
                    b.Stage().request = r;
                    b.Stage().section = k;
                    b.Stage().sections = sections;
                    netlist.stages.push_back(b.Stage());
                    node = netlist.stages.back().output;
                }
                // The sections are already in the netlist, so the single-stage path below must not
                // run for an all-pass.
                continue;
            }
            StageBuilder b(netlist, way, ++number, node);
            b.Stage().request = r;
            switch (r.kind) {
            case StageKind::Gain:
                BuildGain(b, r);
                break;
            case StageKind::Shelf:
                BuildShelf(b, r);
                break;
            case StageKind::Notch:
                BuildNotch(b, r);
                break;
            case StageKind::Allpass:
                break;
            }
            netlist.stages.push_back(b.Stage());
            node = netlist.stages.back().output;
        }
        // Written after the way's last stage, so that whatever reads the outputs sees the end of
        // the chain.
        netlist.outputs[w] = node;
    }
    return netlist;
}

// The roles are listed by name, not by age: a notch adds its band-pass amplifier before RA.
// Sorting the indices restores the order in which the parts were added.
std::vector<std::size_t> PartsOf(const BuiltStage& stage) {
    const StageRoles& r = stage.roles;
    std::vector<std::size_t> parts;
    for (const std::size_t p :
         {r.ri, r.rf, r.rg, r.ra, r.rb, r.r, r.c, r.r1, r.r2, r.r3, r.c1, r.c2, r.amp, r.bandAmp}) {
        if (p != NoPart) {
            parts.push_back(p);
        }
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The node must be below NodeTotal(), as nodeNames is indexed without a check.
std::string StageNetlist::NameOfNode(StageNode node) const {
    if (node < NodeCount) {
        return std::string(NodeNames[node]);
    }
    return nodeNames[node - NodeCount];
}

// The pointers lead into the stages vector, so they hold only while this netlist lives and its
// stages are not added to or moved.
std::vector<const BuiltStage*> StageNetlist::StagesOf(Output way) const {
    std::vector<const BuiltStage*> of;
    for (const BuiltStage& s : stages) {
        if (s.way == way) {
            of.push_back(&s);
        }
    }
    return of;
}

// Counts parts rather than stages, because a notch has two op-amps and the other circuits one.
std::size_t StageNetlist::OpAmpTotal() const {
    std::size_t total = 0;
    for (const StagePart& p : parts) {
        total += p.kind == PartKind::OpAmp ? 1 : 0;
    }
    return total;
}

// For an all-pass this is one section, so the way's whole all-pass is the product over its
// sections. The shelf formula serves boost and cut alike: wp / wz = g either way. At the notch's
// centre s^2 + w0^2 vanishes and the middle terms leave A^2, the requested gain.
Complex IntendedTransfer(const BuiltStage& stage, double frequencyHz) {
    const StageRequest& r = stage.request;
    const Complex s(0, 2 * std::numbers::pi * frequencyHz);
    switch (r.kind) {
    case StageKind::Gain: {
        const double g = std::pow(10.0, r.gainDb / 20);
        return r.inverted ? -g : g;
    }
    case StageKind::Allpass: {
        const double rc = r.delaySeconds / (2 * stage.sections);
        return (1.0 - s * rc) / (1.0 + s * rc);
    }
    case StageKind::Shelf: {
        const double g = std::pow(10.0, r.gainDb / 20);
        const double w0 = 2 * std::numbers::pi * r.frequencyHz;
        const double wz = w0 / std::sqrt(g), wp = w0 * std::sqrt(g);
        return (1.0 + s / wz) / (1.0 + s / wp);
    }
    case StageKind::Notch: {
        const double a = std::pow(10.0, r.gainDb / 40);
        const double w0 = 2 * std::numbers::pi * r.frequencyHz;
        return (s * s + s * (a / r.q) * w0 + w0 * w0) / (s * s + s * w0 / (a * r.q) + w0 * w0);
    }
    }
    return 1.0;
}

// An all-pass line gives the way's whole delay, not the section's share, and counts sections from
// 1 although they are stored from 0.
std::string DescribeStage(const BuiltStage& stage) {
    const StageRequest& r = stage.request;
    switch (r.kind) {
    case StageKind::Gain:
        return std::string(r.inverted ? "inverting " : "") + "gain " + Text(r.gainDb) + " dB";
    case StageKind::Allpass:
        return "all-pass " + Microseconds(r.delaySeconds) + " us, section " +
               std::to_string(stage.section + 1) + " of " + std::to_string(stage.sections);
    case StageKind::Shelf:
        return "shelf " + Text(r.gainDb) + " dB above " + Text(r.frequencyHz) + " Hz";
    case StageKind::Notch:
        return "notch " + Text(r.gainDb) + " dB at " + Text(r.frequencyHz) + " Hz, Q " + Text(r.q);
    }
    return {};
}

} // namespace crossover::circuit
