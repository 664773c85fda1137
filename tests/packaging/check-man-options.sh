#!/usr/bin/env bash
# Checks that the companion's manual page documents exactly the commands and options that the
# program's own --help lists: the page's OPTIONS against `virir-design --help`, and each
# command's section under COMMANDS against `virir-design <command> --help`, in both directions.
# The page documents -h/--help once, for every command, so a command's section leaves it out.
set -euo pipefail
program=$1
page=$2
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# "<section> <option>" for every option that opens a tagged paragraph (.TP) of the page; the
# section is "-" for the program's own OPTIONS, else the command of the .SS heading.
page_options() {
    awk '
        /^\.SH / { heading = $2; command = ""; next }
        /^\.SS / { command = $2; next }
        /^\.TP/ { tagged = 1; next }
        tagged {
            tagged = 0
            if (heading == "OPTIONS") section = "-"
            else if (heading == "COMMANDS" && command != "") section = command
            else next
            line = $0
            gsub(/\\f[BIRP]/, "", line)
            gsub(/\\-/, "-", line)
            gsub(/,/, " ", line)
            n = split(line, words, " ")
            for (i = 1; i <= n && words[i] ~ /^-/; ++i) print section, words[i]
        }' "$page" | sort -u
}

page_commands() {
    awk '/^\.SH / { heading = $2 } /^\.SS / && heading == "COMMANDS" { print $2 }' "$page" | sort -u
}

# The option names of one --help text: the first word of each indented line that starts with
# a dash, split at its commas ("-o,--output TEXT" gives -o and --output).
help_options() {
    awk '/^ +-/ { n = split($1, names, ","); for (i = 1; i <= n; ++i) print names[i] }' | sort -u
}

# The commands that `--help` lists under its Subcommands heading.
help_commands() {
    awk '/^[^ ]/ { listing = ($0 ~ /^Subcommands:/); next } listing && /^ +[a-z]/ { print $1 }' |
        sort -u
}

compare() { # what, documented, listed
    local missing extra
    missing=$(comm -13 <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed '/^$/d')
    extra=$(comm -23 <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed '/^$/d')
    [[ -z "$missing" ]] || fail "$1: --help lists, the page lacks: $(tr '\n' ' ' <<<"$missing")"
    [[ -z "$extra" ]] || fail "$1: the page documents, --help lacks: $(tr '\n' ' ' <<<"$extra")"
}

documented=$(page_options)
main_help=$("$program" --help)
commands=$(help_commands <<<"$main_help")
[[ -n "$commands" ]] || fail "virir-design --help lists no commands"
compare "commands" "$(page_commands)" "$commands"
compare "virir-design" "$(awk '$1 == "-" { print $2 }' <<<"$documented")" \
    "$(help_options <<<"$main_help")"

for command in $commands; do
    listed=$(help_options < <("$program" "$command" --help))
    grep -qx -- '--help' <<<"$listed" || fail "virir-design $command --help lacks --help"
    compare "virir-design $command" "$(awk -v c="$command" '$1 == c { print $2 }' <<<"$documented")" \
        "$(grep -vx -e '-h' -e '--help' <<<"$listed")"
done
((status == 0)) && echo "the page documents the $(wc -w <<<"$commands") commands and their options as --help lists them"
exit $status
