#!/usr/bin/env bash
# run-examples.sh SOURCE-DIR BUILD-DIR PROGRAM-FOLDERS DOCUMENT...: runs every example of the
# documents with the programs as built (PROGRAM-FOLDERS, separated by colons, come first on the
# path) and compares what each prints with the text beside it.
#
# An example is a line that starts with "$ " in a code block: in a Markdown file a block indented
# by four spaces, in a manual page one between .EX and .EE. A command goes on over lines that end
# in a backslash. The lines under it, up to the next "$ " or the end of the block, are what it
# prints, standard output and standard error as a terminal shows them; a line "..." alone stands
# for any number of lines, and nothing else is left out. A command shown with no lines under it
# prints nothing. Trailing blanks are not compared; the exit status is not either.
#
# The examples of one document run one after another in one scratch folder holding a copy of the
# examples folder, an empty docs folder and "build", the build tree, so that a file one example
# writes is there for the next.
set -uo pipefail
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
export PATH="$3:$PATH"
shift 3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C.UTF-8
# As where no display can be opened: an example that starts a window shows it refused.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$scratch/settings"

# The document's code blocks as plain text: each block's lines, then a line holding only a form
# feed that ends it; before each line, the number of the document's line it came from.
blocks() {
    case "$1" in
    *.md)
        awk '
            /^    / { print NR "\t" substr($0, 5); open = 1; next }
            /^[[:space:]]*$/ { if (open) print NR "\t"; next }
            { if (open) print NR "\t\f"; open = 0 }
            END { if (open) print NR "\t\f" }' "$1"
        ;;
    *)
        # roff: the escapes that examples use.
        awk '
            /^\.EX/ { open = 1; next }
            /^\.EE/ { print NR "\t\f"; open = 0; next }
            open {
                line = $0
                gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\\(dq/, "\"", line)
                gsub(/\\&/, "", line); gsub(/\\e/, "\\", line); gsub(/\\\(pl/, "+", line)
                gsub(/\\\(\*W/, "Ω", line)
                print NR "\t" line
            }' "$1"
        ;;
    esac
}

# Whether the actual lines match the expected ones, "..." standing for any run of lines.
matches() { # expected file, actual file
    awk '
        FNR == 1 { file++ }
        { sub(/[[:space:]]+$/, "") }
        file == 1 { want[++nw] = $0; next }
        { got[++ng] = $0 }
        function fits(i, j,    k) {
            if (i > nw) return j > ng
            if (want[i] == "...") {
                for (k = j; k <= ng + 1; k++) if (fits(i + 1, k)) return 1
                return 0
            }
            return j <= ng && want[i] == got[j] && fits(i + 1, j + 1)
        }
        END { exit fits(1, 1) ? 0 : 1 }' "$1" "$2"
}

examples=0
failures=0
for document in "$@"; do
    name=${document#"$source_dir"/}
    work="$scratch/work"
    rm -rf "$work"
    mkdir -p "$work/docs" "$XDG_CONFIG_HOME"
    cp -R "$source_dir/examples" "$work/examples"
    ln -s "$build_dir" "$work/build"

    command=""
    line=0
    expected="$scratch/expected"
    : >"$expected"
    run() {
        [[ -n "$command" ]] || return 0
        examples=$((examples + 1))
        local actual="$scratch/actual"
        (cd "$work" && timeout 600 bash -c "$command" </dev/null >"$actual" 2>&1)
        # The block's blank lines at the end belong to no example.
        sed -i -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$expected"
        if ! matches "$expected" "$actual"; then
            failures=$((failures + 1))
            {
                echo "--- $name:$line: the example"
                printf '$ %s\n' "$command"
                echo "--- shows"
                cat "$expected"
                echo "--- but prints"
                head -n 60 "$actual"
                local lines
                lines=$(wc -l <"$actual")
                ((lines <= 60)) || echo "[$((lines - 60)) more lines]"
                echo "---"
            } >&2
        fi
        command=""
        : >"$expected"
    }
    continued=0
    while IFS=$'\t' read -r number text; do
        if ((continued)); then
            command+=$'\n'"$text"
            [[ "$text" == *\\ ]] || continued=0
            continue
        fi
        if [[ "$text" == $'\f' ]]; then
            run
        elif [[ "$text" == '$ '* ]]; then
            run
            command=${text#'$ '}
            line=$number
            [[ "$text" == *\\ ]] && continued=1
        elif [[ -n "$command" ]]; then
            printf '%s\n' "$text" >>"$expected"
        fi
    done < <(blocks "$document")
    run
done

echo "examples: $((examples - failures)) passed, $failures failed"
if ((examples == 0)); then
    echo "run-examples.sh: no example found in $*" >&2
    exit 1
fi
((failures == 0))
