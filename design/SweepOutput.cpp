/*
 * Evaluates a frequency sweep in batches and writes it as a table, CSV, JSON or FRD lines. The
 * writers share ForEachRow, which asks a SweepEvaluator for a batch of values, turns each point
 * into a row of levels and phases, and hands it to the writer's callback, so memory does not grow
 * with the sweep. Overloads that take a crossover wrap it with ElectricalSweep and pass on to the
 * general ones. WriteResponse chooses between a response's figures and its sweep, or joins them,
 * according to the format.
 */
#include "design/SweepOutput.h"

#include "acoustic/DriverFile.h"
#include "circuit/DesignFigures.h"
#include "design/FiguresOutput.h"
#include "design/TextTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace crossover::design {
namespace {

using circuit::Output;

constexpr std::size_t ColumnCount = 9;
// The order must be the one in which ForEachRow fills a row: the frequency, a level and phase for
// each of circuit::Outputs, then the sum. WriteSweepFrd also finds its columns by position.
constexpr std::array<std::string_view, ColumnCount> SweepColumns{
    "frequency_hz", "high_db", "high_deg", "mid_db",  "mid_deg",
    "low_db",       "low_deg", "sum_db",   "sum_deg",
};

// Points evaluated together: enough for the evaluator's batches, few enough to stay in cache.
constexpr int Batch = 256;

using Row = std::array<double, ColumnCount>;

// Calls write with each point's row, in order, evaluating a batch at a time.
template <class WriteRow>
void ForEachRow(const SweepEvaluator& evaluate, const Sweep& sweep, const WriteRow& write) {
    // Both buffers are reused from batch to batch, so entries past the current count may be left
    // over from the one before.
    std::array<double, Batch> frequencies{};
    std::array<SweepValues, Batch> values{};
    for (int first = 0, points = sweep.Points(); first < points; first += Batch) {
        // The last batch may be short: 600 points run as 256, 256 and 88.
        const int n = std::min(Batch, points - first);
        for (int i = 0; i < n; ++i) {
            frequencies[static_cast<std::size_t>(i)] = sweep.FrequencyOf(first + i);
        }
        const auto count = static_cast<std::size_t>(n);
        // The spans are cut to count so that the evaluator neither reads nor fills leftover
        // entries.
        evaluate(std::span<const double>(frequencies.data(), count),
                 std::span<SweepValues>(values.data(), count));
        for (std::size_t i = 0; i < count; ++i) {
            Row row{};
            row[0] = frequencies[i];
            // The next free column; each call of add moves it on by two, from 1 to 9 over the
            // three outputs and the sum.
            std::size_t c = 1;
            // A level that underflows or overflows leaves no phase worth the name.
            const auto add = [&](circuit::Complex value) {
                const double level = circuit::LevelDb(value);
                row[c++] = level;
                row[c++] = std::isfinite(level) ? circuit::PhaseDegrees(value) : NAN;
            };
            for (const Output output : circuit::Outputs) {
                add(values[i].outputs[output]);
            }
            add(values[i].sum);
            // The row lives for this call alone, so a callback has to write or copy what it needs.
            write(row);
        }
    }
}

// Without a precision, to_chars gives the shortest text that reads back as the same double, at
// most 24 characters, so the buffer suffices. JSON has no infinity or NaN, hence null.
void AppendShortest(std::string& line, double value) {
    if (!std::isfinite(value)) {
        line += "null";
        return;
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    line.append(buffer, end);
}

// Each column as wide as the widest cell a sweep can write in it, or its name.
constexpr std::size_t ColumnWidth(std::size_t column) {
    constexpr std::size_t WidestNumber = 12; // -1.23457e+300, -1234567.890
    // Never less than the name's length, which keeps the unsigned subtraction that pads the
    // table's header from wrapping. The longest name, "frequency_hz", has 12 characters, so all
    // columns are 12 wide at present.
    return std::max(WidestNumber, SweepColumns[column].size());
}

} // namespace

void AppendNumber(std::string& line, double value, std::chars_format format, int precision) {
    if (!std::isfinite(value)) {
        line += NoFigure;
        return;
    }
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    // A level that rounds to zero from below is still zero.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string_view::npos) {
        // -0.0004 to three decimals comes out as "-0.000", made of nothing but minus, zeros and
        // point, and becomes "0.000". "-0.001" has a 1 in it and keeps its sign.
        text.remove_prefix(1);
    }
    line += text;
}

SweepEvaluator ElectricalSweep(const circuit::CrossoverRational& crossover,
                               const circuit::Polarities& polarities) {
    // polarities is copied into the closure while crossover is held by reference, so the caller's
    // polarities may go once this returns.
    return [&crossover, polarities](std::span<const double> frequencies,
                                    std::span<SweepValues> values) {
        std::array<circuit::OutputResponse, Batch> responses{};
        // Splits the request again because responses has a fixed size and a caller may pass spans
        // of any length. ForEachRow never asks for more than Batch, so for it this runs once.
        for (std::size_t first = 0; first < frequencies.size(); first += Batch) {
            const std::size_t n = std::min<std::size_t>(Batch, frequencies.size() - first);
            crossover.AtEach(frequencies.subspan(first, n), responses);
            for (std::size_t i = 0; i < n; ++i) {
                values[first + i] = {responses[i], circuit::SumOf(responses[i], polarities)};
            }
        }
    };
}

void WriteSweepTable(const circuit::CrossoverRational& crossover, const Sweep& sweep,
                     std::ostream& out) {
    // Picks the SweepEvaluator overload below, so this is no recursion. The temporary evaluator
    // lasts until that call returns, and nothing there keeps it.
    WriteSweepTable(ElectricalSweep(crossover, sweep.polarities), sweep, out);
}

void WriteSweepCsv(const circuit::CrossoverRational& crossover, const Sweep& sweep,
                   std::ostream& out) {
    WriteSweepCsv(ElectricalSweep(crossover, sweep.polarities), sweep, out);
}

void WriteSweepJson(const circuit::CrossoverRational& crossover, const Sweep& sweep,
                    std::ostream& out) {
    WriteSweepJson(ElectricalSweep(crossover, sweep.polarities), sweep, out);
}

void WriteSweepTable(const SweepEvaluator& evaluate, const Sweep& sweep, std::ostream& out) {
    std::string line;
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        line += c ? "  " : "";
        line += SweepColumns[c];
        // The last name gets no padding, so the header line has no trailing blanks.
        if (c + 1 < ColumnCount) {
            line.append(ColumnWidth(c) - SweepColumns[c].size(), ' ');
        }
    }
    out << line << '\n';
    ForEachRow(evaluate, sweep, [&](const Row& row) {
        line.clear();
        std::string cell;
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            cell.clear();
            if (c == 0) {
                AppendNumber(cell, row[c], std::chars_format::general, 6);
            } else {
                AppendNumber(cell, row[c], std::chars_format::fixed, 3);
            }
            line += c ? "  " : "";
            // Cells are padded on the left, unlike the names. The test guards the unsigned
            // subtraction; a cell wider than its column is written whole and shifts the rest of
            // its line.
            if (cell.size() < ColumnWidth(c)) {
                line.append(ColumnWidth(c) - cell.size(), ' ');
            }
            line += cell;
        }
        line += '\n';
        out << line;
    });
}

void WriteSweepCsv(const SweepEvaluator& evaluate, const Sweep& sweep, std::ostream& out) {
    std::string line;
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        line += c ? "," : "";
        line += SweepColumns[c];
    }
    out << line << '\n';
    ForEachRow(evaluate, sweep, [&](const Row& row) {
        line.clear();
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            line += c ? "," : "";
            // Appended straight to the line, as no width is needed. Values that are not finite
            // come out as NoFigure here, not as the null of the JSON writer.
            AppendNumber(line, row[c], std::chars_format::general, 10);
        }
        line += '\n';
        out << line;
    });
}

void WriteSweepJson(const SweepEvaluator& evaluate, const Sweep& sweep, std::ostream& out) {
    out << '[';
    // Decides whether a comma goes before a row, and at the end whether the closing bracket needs
    // its own line; with no rows the output is "[]".
    bool first = true;
    std::string text;
    ForEachRow(evaluate, sweep, [&](const Row& row) {
        text.clear();
        text += first ? "\n    {" : ",\n    {";
        first = false;
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            text += c ? ",\n      \"" : "\n      \"";
            text += SweepColumns[c];
            text += "\": ";
            AppendShortest(text, row[c]);
        }
        text += "\n    }";
        out << text;
    });
    out << (first ? "]" : "\n  ]");
}

// With no trace the sum's level is column 7 and its phase column 8; an output whose enum value is
// 1 has columns 3 and 4. This relies on the enum values following the order of circuit::Outputs.
std::size_t WriteSweepFrd(const SweepEvaluator& evaluate, const Sweep& sweep,
                          std::optional<circuit::Output> trace, std::ostream& out) {
    std::size_t written = 0;
    // The row's level and phase of the trace: the sum's are its last two columns.
    const std::size_t level = trace ? 1 + 2 * static_cast<std::size_t>(*trace) : ColumnCount - 2;
    ForEachRow(evaluate, sweep, [&](const Row& row) {
        // The format has no word for a level that cannot be computed (an underflow near 0 Hz):
        // such a point is left out, so that every line is one a reader of the format can take.
        // So is a point beyond what a driver file may hold, so that the file reads back as one.
        if (!std::isfinite(row[level]) || !std::isfinite(row[level + 1]) ||
            std::abs(row[level]) > acoustic::MostDriverLevelDb ||
            std::abs(row[level + 1]) > acoustic::MostDriverPhaseDeg ||
            row[0] < acoustic::LowestDriverHz || row[0] > acoustic::HighestDriverHz) {
            return;
        }
        out << Significant(row[0], 10) << ' ' << Fixed(row[level], 6) << ' '
            << Fixed(row[level + 1], 6) << '\n';
        // Counts lines really written, so the result can be below sweep.Points(), down to 0 when
        // all points are left out.
        ++written;
    });
    return written;
}

void WriteJsonWithSweep(const nlohmann::ordered_json& head, const SweepEvaluator& evaluate,
                        const Sweep& sweep, std::ostream& out) {
    // head must be a JSON object, since the last character is removed unseen as its closing brace,
    // and it must not already have a "sweep" member, or the name would appear twice.
    std::string text = head.dump(2);
    // The head's closing brace taken off, the sweep follows as its last member.
    text.pop_back();
    // The line break before the brace goes too, so that the comma directly follows the last
    // member. An empty head dumps as "{}", leaves "{", and takes the sweep without a comma.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    out << text << (head.empty() ? "\n  \"sweep\": " : ",\n  \"sweep\": ");
    WriteSweepJson(evaluate, sweep, out);
    out << "\n}\n";
}

// Calls just the form that the format needs, so the others cost nothing. With csv and a sweep none
// of the forms is called.
void WriteResponse(OutputFormat format, const ResponseForms& forms, bool withSweep,
                   const SweepEvaluator& evaluate, const Sweep& sweep, std::ostream& out) {
    switch (format) {
    case OutputFormat::Table:
        forms.figuresTable(out);
        if (withSweep) {
            out << '\n';
            WriteSweepTable(evaluate, sweep, out);
        }
        break;
    case OutputFormat::Csv:
        // One or the other, not both as in the table, because the two have headers of their own
        // and a CSV reader expects a single one.
        if (withSweep) {
            WriteSweepCsv(evaluate, sweep, out);
        } else {
            forms.figuresCsv(out);
        }
        break;
    case OutputFormat::Json:
        if (withSweep) {
            WriteJsonWithSweep(forms.json(), evaluate, sweep, out);
        } else {
            out << forms.json().dump(2) << '\n';
        }
        break;
    }
}

} // namespace crossover::design
