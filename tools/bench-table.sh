#!/usr/bin/env bash
# The README's table of benchmark ratios, measured: builds a release tree (build-release/ unless
# given), runs every benchmark program several times and prints, for each benchmark beside its
# floor, the range of their ratio over the runs, as a Markdown table for the README.
#
#   tools/bench-table.sh [build folder] [runs]
#
# Ratios of real time, the benchmark's median over its repetitions where it has some, measured
# in the same run as its floor, since the machines are shared and noisy.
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
for program in calc_benchmark circuit_benchmark parts_benchmark acoustic_benchmark plot_benchmarks ui_benchmarks designer_benchmark; do
    if grep -q "^$program:" <<<"$targets"; then
        programs+=("$program")
    fi
done
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-6}" --target "${programs[@]}" \
    >"$scratch/build.log" || { tail -n 40 "$scratch/build.log"; exit 1; }

# Every row of every run: run, name, real time in nanoseconds.
for ((run = 1; run <= runs; ++run)); do
    for program in "${programs[@]}"; do
        path=$(find "$build/bench" -name "$program" -type f -perm -u+x | head -n 1)
        # The console's table (the CSV writer refuses counters that not every benchmark has):
        # name, real time, its unit, processor time, its unit, iterations, counters.
        QT_QPA_PLATFORM=offscreen "$path" --benchmark_color=false 2>/dev/null |
            awk -v run="$run" '
                $3 ~ /^(ns|us|ms|s)$/ && $2 ~ /^[0-9.]+$/ {
                    name = $1; sub(/\/real_time/, "", name); sub(/\/repeats:[0-9]+/, "", name)
                    scale = $3 == "ns" ? 1 : $3 == "us" ? 1e3 : $3 == "ms" ? 1e6 : 1e9
                    print run, name, $2 * scale
                }'
    done
done >"$scratch/rows"

# label | benchmark | floor: each benchmark name with its floor's (the same argument where
# both take one); a label with several pairs gets the range over all of them.
pairs='EvaluateSection ("1000", "2.5e3", "abc", "1e-20")|EvaluateSection/0|Floor/0
EvaluateSection ("1000", "2.5e3", "abc", "1e-20")|EvaluateSection/1|Floor/1
EvaluateSection ("1000", "2.5e3", "abc", "1e-20")|EvaluateSection/2|Floor/2
EvaluateSection ("1000", "2.5e3", "abc", "1e-20")|EvaluateSection/3|Floor/3
SevenDigits, native 128-bit integer|SevenDigits<crossover::NativeUint128>|SevenDigitsFloor
SevenDigits, portable 128-bit integer|SevenDigits<crossover::PortableUint128>|SevenDigitsFloor
CrossoverResponse (ideal, single-pole)|CrossoverResponse/0|FloorLuSolves
CrossoverResponse (ideal, single-pole)|CrossoverResponse/1|FloorLuSolves
Response with twelve stages after the outputs|ResponseWithTwelveStages|FloorResponseWithoutStages
FitAllFourSections|FitAllFourSections|FitFloorScoresAndSolves
ToleranceAnalysisOneThread|ToleranceAnalysisOneThread|ToleranceFloorThirdOrderRationals
curves off axis, 3 ways x 70 directions x 500 frequencies|SpinoramaCurves|FloorSpinoramaSums
minimum phase of a polar file, 721 points|MinimumPhaseOfAPolarFile|FloorMinimumPhaseFfts
window construction (OpenFeuille1)|OpenFeuille1|OpenBareWindow
ScaleDiagramEvenly|ScaleDiagramEvenly|ScaleDiagramWithQt
PlotToPng, scale 1|PlotToPng/1|FillAndSavePng/1
PlotToPng, scale 2|PlotToPng/2|FillAndSavePng/2
PlotCommandToPng|PlotCommandToPng|FillAndSavePngFile
band of 10,000 runs, one thread against all (scaling)|ResponseBands10000/1|ResponseBands10000/0
band of 10,000 runs under a hold to stop it and count its runs|ResponseBandsHeld/0|ResponseBandsFloorUnheld/0
band of 10,000 runs under a hold to stop it and count its runs|ResponseBandsHeld/1|ResponseBandsFloorUnheld/1
designer corner change, computation|CornerChangeComputation|NominalEvaluationFloor
designer corner change, computation and painting|CornerChangeComputationAndPainting|NominalEvaluationFloor'

echo "| benchmark | against | ratio over $runs runs |"
echo "| --- | --- | --- |"
awk -v pairs="$pairs" '
    BEGIN {
        n = split(pairs, lines, "\n")
        for (i = 1; i <= n; ++i) {
            split(lines[i], f, "|")
            label[i] = f[1]; bench[i] = f[2]; floor_[i] = f[3]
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
            for (r in runs) {
                measured = (r, bench[i]) in median ? median[r, bench[i]] : raw[r, bench[i]]
                least = (r, floor_[i]) in median ? median[r, floor_[i]] : raw[r, floor_[i]]
                if (measured == "" || least == "" || least == 0) continue
                ratio = measured / least
                if (!(label[i] in low) || ratio < low[label[i]]) low[label[i]] = ratio
                if (!(label[i] in high) || ratio > high[label[i]]) high[label[i]] = ratio
                against[label[i]] = floor_[i]
                sub(/\/[0-9]+$/, "", against[label[i]])
            }
        }
        for (i = 1; i <= n; ++i) {
            l = label[i]
            if (!(l in low) || (l in printed)) continue
            printed[l] = 1
            digits = high[l] >= 100 ? "%.0f" : high[l] >= 10 ? "%.1f" : "%.2f"
            printf "| %s | %s | " digits "x to " digits "x |\n", l, against[l], low[l], high[l]
        }
    }' "$scratch/rows"
