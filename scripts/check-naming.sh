#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the naming convention of src/, tools/, tests/, bench/ and fuzz/: clang-tidy's
# identifier-naming check (.clang-tidy) over every translation unit of the debug build and the
# fuzz harnesses, then what that check cannot see: file names, type prefixes and F members.
# scripts/check-naming.sh [BUILD_DIR]   (default build/debug, configured by scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
[ -f "$build/compile_commands.json" ] || { echo "check-naming: no $build/compile_commands.json; run scripts/test.sh first" >&2; exit 2; }
# Generated sources (moc, version header) are not ours to name.
cmake --build "$build" --target jig_platform_qt_autogen jig_qt_html_autogen >/dev/null 2>&1 || true

status=0
root="$(pwd)"
db="$build/naming"
mkdir -p "$db"
# The fuzz harnesses build only with clang's fuzzer runtime: they are checked with a test's flags.
python3 - "$build/compile_commands.json" "$db/compile_commands.json" "$root" <<'PY'
import glob, json, os, sys
src, out, root = sys.argv[1:]
ours = tuple(os.path.join(root, d) + '/' for d in ('src', 'tools', 'tests', 'bench', 'fuzz'))
db = [e for e in json.load(open(src)) if e['file'].startswith(ours)]
tmpl = next(e for e in db if e['file'].endswith('.cpp') and e['file'].startswith(os.path.join(root, 'tests') + '/'))
for f in sorted(glob.glob(os.path.join(root, 'fuzz', '*.cpp'))):
    e = dict(tmpl)
    e['command'] = tmpl['command'].replace(tmpl['file'], f)
    e['file'] = f
    db.append(e)
json.dump(db, open(out, 'w'))
PY
# Headers are checked where they lie in our folders, not in the build tree (moc, generated).
root_re=$(python3 -c 'import re, sys; print(re.escape(sys.argv[1]))' "$root")
if ! run-clang-tidy -p "$db" -j "$(nproc)" -quiet -header-filter="^$root_re/(src|tools|tests|bench|fuzz)/" \
    -extra-arg=-Wno-unknown-warning-option > "$db/clang-tidy.log" 2>&1; then
  sed 's/\x1b\[[0-9;]*m//g' "$db/clang-tidy.log" | grep -E "error: (invalid case style|.*\[clang-diagnostic)" | sort -u >&2 ||
    tail -20 "$db/clang-tidy.log" >&2
  echo "check-naming: clang-tidy found names off the convention (full log: $db/clang-tidy.log)" >&2
  status=1
fi

dirs=(src tools tests bench fuzz)
# Files in snake_case: no unit-style prefixes (u…, U…, ufrm…) or capitals in a source file name.
bad_files=$(git ls-files "${dirs[@]}" | grep -E '\.(c|cc|cpp|h|hpp)$' | grep -E '/[^/]*[A-Z][^/]*$|/u[A-Z][^/]*$' || true)
if [ -n "$bad_files" ]; then
  echo "check-naming: source files not in snake_case:" >&2; echo "$bad_files" >&2; status=1
fi
# Types without T/I/E prefixes, members without the F prefix.
bad_types=$(git grep -nE '^\s*(class|struct|enum( class)?|union|using)\s+[TIE][A-Z][a-z]\w*\b' -- "${dirs[@]}" | grep -v 'using namespace' || true)
if [ -n "$bad_types" ]; then
  echo "check-naming: type names with a T, I or E prefix:" >&2; echo "$bad_types" >&2; status=1
fi
bad_members=$(git grep -nE '^\s+[A-Za-z_:<>,* &]+\s+F[A-Z][a-z]\w*\s*(=[^=]|;|\{)' -- "${dirs[@]}" || true)
if [ -n "$bad_members" ]; then
  echo "check-naming: F-prefixed members:" >&2; echo "$bad_members" >&2; status=1
fi
[ $status -eq 0 ] && echo "check-naming: every name follows the convention"
exit $status
