#!/usr/bin/env bash
# The README's table of benchmark ratios, measured: builds a release tree (build-release/ unless
# given), runs every benchmark program several times and prints, for each benchmark beside its
# floor, the range of their ratio over the runs, as a Markdown table for the README, after a line
# that names the machine and its load before and after. A row whose benchmark or floor did not
# run (renamed, removed, a program not built) fails the script, naming it.
#
#   tools/bench-table.sh [build folder] [runs]
#
# Ratios of real time, the benchmark's median over its repetitions where it has some, measured
# in the same run as its floor, since the machines are shared and noisy. A row whose floor is
# written =NAME gives the range of the benchmark's counter NAME instead (an efficiency); one
# written FLOOR=NAME, the range of the counter NAME, a ratio to FLOOR that the benchmark measured
# itself in runs paired with its own (whole processes). Rows against ngspice and gnucap are there
# when the build found them.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build-release}
runs=${2:-5}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The plot's benchmarks draw with the tests' support library: testing stays on, though only the
# benchmark programs are built.
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DVIRIR_BUILD_BENCHMARKS=ON "${launcher[@]}" >"$scratch/configure.log" || { cat "$scratch/configure.log"; exit 1; }
programs=()
targets=$(cmake --build "$build" --target help)
for program in calc_benchmark circuit_benchmark parts_benchmark sweep_benchmark noise_benchmark \
    optimise_benchmark acoustic_benchmark peers_benchmark plot_benchmarks ui_benchmarks \
    designer_benchmark; do
    if grep -q "^$program:" <<<"$targets"; then
        programs+=("$program")
    fi
done
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-6}" --target "${programs[@]}" \
    >"$scratch/build.log" || { tail -n 40 "$scratch/build.log"; exit 1; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)
# Every row of every run: run, name, real time in nanoseconds; and run, name@counter, value.
for ((run = 1; run <= runs; ++run)); do
    for program in "${programs[@]}"; do
        path=$(find "$build/bench" -name "$program" -type f -perm -u+x | head -n 1)
        # The console's table (the CSV writer refuses counters that not every benchmark has):
        # name, real time, its unit, processor time, its unit, iterations, counters.
        QT_QPA_PLATFORM=offscreen "$path" --benchmark_color=false 2>/dev/null |
            awk -v run="$run" '
                $3 ~ /^(ns|us|ms|s)$/ && $2 ~ /^[0-9.]+$/ {
                    name = $1; sub(/\/(real|manual)_time/, "", name)
                    sub(/\/repeats:[0-9]+/, "", name); sub(/\/iterations:[0-9]+/, "", name)
                    scale = $3 == "ns" ? 1 : $3 == "us" ? 1e3 : $3 == "ms" ? 1e6 : 1e9
                    print run, name, $2 * scale
                    for (i = 7; i <= NF; ++i) {
                        if (split($i, counter, "=") == 2) print run, name "@" counter[1], counter[2]
                    }
                }'
    done
done >"$scratch/rows"

# label | benchmark | floor | why it is a floor: each benchmark name with its floor's (the same
# argument where both take one); a label with several pairs gets the range over all of them.
pairs='EvaluateSection ("1000", "2.5e3", "abc", "1e-20")|EvaluateSection/0|Floor/0|one from_chars and five shortest to_chars: the parsing and printing the values need
EvaluateSection ("1000", "2.5e3", "abc", "1e-20")|EvaluateSection/1|Floor/1|one from_chars and five shortest to_chars: the parsing and printing the values need
EvaluateSection ("1000", "2.5e3", "abc", "1e-20")|EvaluateSection/2|Floor/2|one from_chars and five shortest to_chars: the parsing and printing the values need
EvaluateSection ("1000", "2.5e3", "abc", "1e-20")|EvaluateSection/3|Floor/3|one from_chars and five shortest to_chars: the parsing and printing the values need
SevenDigits, native 128-bit integer|SevenDigits<crossover::calc::NativeUint128>|SevenDigitsFloor|the standard library'"'"'s correctly rounded 7-digit to_chars of the same singles
SevenDigits, portable 128-bit integer|SevenDigits<crossover::calc::PortableUint128>|SevenDigitsFloor|the standard library'"'"'s correctly rounded 7-digit to_chars of the same singles
CrossoverResponse (ideal, single-pole)|CrossoverResponse/0|FloorLuSolves|Eigen'"'"'s LU of the assembled 26x26 system, one a frequency: the nodal analysis'"'"'s own solve
CrossoverResponse (ideal, single-pole)|CrossoverResponse/1|FloorLuSolves|Eigen'"'"'s LU of the assembled 26x26 system, one a frequency: the nodal analysis'"'"'s own solve
Response with twelve stages after the outputs|ResponseWithTwelveStages|FloorResponseWithoutStages|the same response without the stages: the crossover'"'"'s rational form, figures and sweep alone
FitAllFourSections|FitAllFourSections|FitFloorScoresAndSolves|the scores and resistor solutions the fit counts, nothing around them
ToleranceAnalysisOneThread|ToleranceAnalysisOneThread|ToleranceFloorThirdOrderRationals|3 third-order rationals of known coefficients at the 200 points, a run: less than the circuit'"'"'s degree-19 functions
tolerance on 2 threads, efficiency|ToleranceAnalysisEfficiency/2|=efficiency|one thread'"'"'s time over 2 x two threads'"'"' time, in the same iterations: 1 is perfect
tolerance on 15 threads, efficiency|ToleranceAnalysisEfficiency/15|=efficiency|one thread'"'"'s time over 15 x fifteen threads'"'"' time, in the same iterations: 1 is perfect
tolerance on 2 threads, a plain loop'"'"'s efficiency|ToleranceAnalysisEfficiency/2|=plainEfficiency|the same runs'"'"' figures by a plain loop, one thread against two, in the same iterations: what the machine'"'"'s load leaves
tolerance on 15 threads, a plain loop'"'"'s efficiency|ToleranceAnalysisEfficiency/15|=plainEfficiency|the same runs'"'"' figures by a plain loop, one thread against fifteen, in the same iterations: what the machine'"'"'s load leaves
tolerance with three drivers, per run|ToleranceRunsWithDrivers|FloorElectricalToleranceRuns|the electrical tolerance'"'"'s run: the same draw and rational functions, half the points
NoiseAnalysis200Points|NoiseAnalysis200Points|FloorAcLuSolves200|the AC analysis'"'"'s 200 dense LU solves alone, Eigen
NoiseAnalysis200Points, its sparse factorisation and solves|SparseLuSolves200|FloorAcLuSolves200|the AC analysis'"'"'s 200 dense LU solves alone, Eigen
response --sweep, 40,001 points, whole process, against ngspice|SweepResponse|SweepNgspice|ngspice -b on the deck spice writes for the same grid: a peer, not a floor
response --sweep, 40,001 points, whole process, against gnucap|SweepResponse|SweepGnucap|gnucap -b on the deck spice writes for the same grid: a peer, not a floor
noise, 30,001 points, whole process, against ngspice|NoiseCommand|NoiseNgspice|ngspice -b on the deck spice --noise writes (.ac and one .noise): a peer, not a floor
values, whole process|ValuesCommand|FloorWriteSameBytes=ratio|a C++ program that writes the same bytes with one fwrite, started in turn with values: a process'"'"'s start and nothing else
values, whole process, against the C++ runtime'"'"'s start|ValuesCommandAgainstStreams|FloorStreamSameBytes=ratio|a C++ program that writes the same bytes with one std::cout.write, started in turn with values: the C++ runtime loaded and its streams set up, nothing else
values, whole process, processor time|ValuesCommand|FloorWriteSameBytes=processor_ratio|the same pairs, by the processor time each process used, which a heavy load does not bring nearer 1
values, whole process, against the C++ runtime'"'"'s start, processor time|ValuesCommandAgainstStreams|FloorStreamSameBytes=processor_ratio|the same pairs, by the processor time each process used, which a heavy load does not bring nearer 1
plot --tolerance of 10^6 runs, whole process|PlotBandMillionRuns|ToleranceMillionRuns|tolerance of as many runs: the same crossovers drawn and evaluated, five figures each
SweepWriter, CSV|SweepWriter<design::WriteSweepCsv>|FloorEvaluateAndWrite|the same batched evaluation, nine numbers a point by to_chars
SweepWriter, table|SweepWriter<design::WriteSweepTable>|FloorEvaluateAndWrite|the same batched evaluation, nine numbers a point by to_chars
SweepWriter, JSON|SweepWriter<design::WriteSweepJson>|FloorEvaluateAndWrite|the same batched evaluation, nine numbers a point by to_chars
ReadDriverText|ReadDriverText|FloorFromChars|from_chars over the same 300,000 numbers, nothing between
AcousticSweep|AcousticSweep|FloorElectricalSweepAndMultiplies|the same electrical sweep and one complex multiply a point and way
AcousticSweepWithFactors|AcousticSweepWithFactors|FloorElectricalSweepAndMultiplies|the same electrical sweep and one complex multiply a point and way
Optimise, ideal values|Optimise/ideal_values|OptimiseFloor/ideal_values|as many objective evaluations of each kind as the search made, of one fixed design: the search'"'"'s overhead
Optimise, standard parts|Optimise/standard_parts|OptimiseFloor/standard_parts|as many objective evaluations of each kind as the search made, of one fixed design: the search'"'"'s overhead
Optimise, standard parts, against a plain loop|Optimise/standard_parts|OptimisePlainLoop/standard_parts|as many evaluations of each kind as the search made, each of the same objective by a plain loop over the grid'"'"'s points: an independent floor
optimise, everything varied, standard parts, every processor against one|OptimiseEverythingVaried/0|OptimiseEverythingVaried/1|the same search held to one processor
curves off axis, 3 ways x 70 directions x 500 frequencies|SpinoramaCurves|FloorSpinoramaSums|the same electrical sweep and the 70 x 500 sums of three products with their squared magnitudes
minimum phase of a polar file, 721 points|MinimumPhaseOfAPolarFile|FloorMinimumPhaseFfts|the forward and inverse real FFTs of 4,096 points that the correlation on its grid takes
window construction (OpenFeuille1)|OpenFeuille1|OpenBareWindow|a bare window with 53 plain child widgets at the same rectangles
ScaleDiagramEvenly|ScaleDiagramEvenly|ScaleDiagramWithQt|Qt'"'"'s own smooth scaling of the same picture
PlotToPng, scale 1|PlotToPng/1|FillAndSavePng/1|an image of the same size filled white and saved as PNG
PlotToPng, scale 2|PlotToPng/2|FillAndSavePng/2|an image of the same size filled white and saved as PNG
PlotCommandToPng|PlotCommandToPng|FillAndSavePngFile|a blank image of the same size saved to a file
band of 10,000 runs, one thread against all (scaling)|ResponseBands10000/1|ResponseBands10000/0|the same band on every processor
band of 10,000 runs under a hold to stop it and count its runs|ResponseBandsHeld/0|ResponseBandsFloorUnheld/0|the same band without a hold, as the commands run it
band of 10,000 runs under a hold to stop it and count its runs|ResponseBandsHeld/1|ResponseBandsFloorUnheld/1|the same band without a hold, as the commands run it
band of 10,000 runs with a stage of every kind after the outputs|ResponseBandsWithStages|ResponseBandsFloorUnheld/1|the same band without stages
designer corner change, computation|CornerChangeComputation|NominalEvaluationFloor|the same circuit'"'"'s rational form evaluated at the same 401 points alone, as the window evaluates it
designer corner change, computation and painting|CornerChangeComputationAndPainting|NominalEvaluationFloor|the same circuit'"'"'s rational form evaluated at the same 401 points alone, as the window evaluates it'
every_label=$(cut -d'|' -f1 <<<"$pairs")
# Rows that need a simulator the build did not find are left out, and said so.
for simulator in ngspice gnucap; do
    if ! command -v "$simulator" >/dev/null; then
        echo "$simulator is not installed: its rows are left out" >&2
        pairs=$(grep -v "|Sweep${simulator^}|\||Noise${simulator^}|" <<<"$pairs" || true)
    fi
done

echo "Machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //'); load (1, 5, 15 min) $load_before before, $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown) after."
echo
echo "| benchmark | against | why it is a floor | ratio over $runs runs |"
echo "| --- | --- | --- | --- |"
awk -v pairs="$pairs" '
    BEGIN {
        n = split(pairs, lines, "\n")
        for (i = 1; i <= n; ++i) {
            split(lines[i], f, "|")
            label[i] = f[1]; bench[i] = f[2]; floor_[i] = f[3]; why[i] = f[4]
        }
    }
    # A benchmark with repetitions: its median row stands for the run.
    {
        name = $2
        if (name ~ /_(mean|stddev|cv)$/) next
        if (name ~ /_median$/) { sub(/_median$/, "", name); median[$1, name] = $3; next }
        if (!(($1, name) in raw)) raw[$1, name] = $3
        runs[$1] = 1
    }
    END {
        for (i = 1; i <= n; ++i) {
            counter = index(floor_[i], "=")
            for (r in runs) {
                if (counter > 0) {
                    key = bench[i] "@" substr(floor_[i], counter + 1)
                    if (!((r, key) in raw)) continue
                    ratio = raw[r, key]
                } else {
                    measured = (r, bench[i]) in median ? median[r, bench[i]] : raw[r, bench[i]]
                    least = (r, floor_[i]) in median ? median[r, floor_[i]] : raw[r, floor_[i]]
                    if (measured == "" || least == "" || least == 0) continue
                    ratio = measured / least
                }
                if (!(label[i] in low) || ratio < low[label[i]]) low[label[i]] = ratio
                if (!(label[i] in high) || ratio > high[label[i]]) high[label[i]] = ratio
                if (counter == 1) against[label[i]] = "(counter " substr(floor_[i], 2) ")"
                else if (counter > 1) against[label[i]] = substr(floor_[i], 1, counter - 1)
                else against[label[i]] = floor_[i]
                sub(/\/[0-9]+$/, "", against[label[i]])
                reason[label[i]] = why[i]
                found[i] = 1
            }
        }
        missing = 0
        for (i = 1; i <= n; ++i) {
            if (!(i in found)) {
                printf "bench-table: no run of %s beside %s (row \"%s\")\n", bench[i], floor_[i], label[i] > "/dev/stderr"
                missing = 1
            }
        }
        for (i = 1; i <= n; ++i) {
            l = label[i]
            if (!(l in low) || (l in printed)) continue
            printed[l] = 1
            digits = high[l] >= 100 ? "%.0f" : high[l] >= 10 ? "%.1f" : "%.2f"
            unit = floor_[i] ~ /^=/ ? "" : "x"
            printf "| %s | %s | %s | " digits unit " to " digits unit " |\n", l, against[l], reason[l], low[l], high[l]
        }
        exit missing
    }' "$scratch/rows" || status=$?
# A row of the README's table that is none of these came from an older table: pasting this one
# over it drops it, which is said.
if [[ -f $source_dir/README.md ]]; then
    sed -n '/^| benchmark | against |/,/^$/p' "$source_dir/README.md" | tail -n +3 |
        sed -n 's/^| \([^|]*\) |.*/\1/p' | sort -u | while IFS= read -r label; do
        if ! grep -qxF "$label" <<<"$every_label"; then
            echo "bench-table: the README's row \"$label\" is none of these; this table drops it" >&2
        fi
    done
fi
exit "${status:-0}"
