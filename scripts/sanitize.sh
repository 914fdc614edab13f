#!/usr/bin/env bash
# The engine under AddressSanitizer and UndefinedBehaviorSanitizer (clang): builds the database
# libraries, their unit tests and the libFuzzer targets of tests/fuzz into build-sanitize/, runs
# those unit tests once and each fuzz target for FUZZ_SECONDS (default 40). Any report fails the
# run; libFuzzer's report and the reproducing input (base64 and as characters) are in the log.
# To replay a finding: save the base64 text, `base64 -d > crash`, run the target with the file.
# FUZZ_OPTIONS adds libFuzzer options (they override the ones given here).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-sanitize}"
seconds="${FUZZ_SECONDS:-40}"
"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORTA_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" \
  --target test_toolkit test_db test_server vorta-db fuzz_translator fuzz_execute fuzz_formats

export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$build" && ctest --output-on-failure --timeout 1800 -R '^(toolkit|db|server)$')

# Seeds: the statements written in the project's own sources and tests.
work="$build/fuzz-run"
rm -rf "$work" && mkdir -p "$work"
python3 - "$root" "$work" <<'PY'
import pathlib, re, sys
root, work = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
start = re.compile(r'\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|DROP|BEGIN|WITH|ALTER|SET ROLE)\b', re.I)
seeds = set()
for pattern in ("tests/db/*.cpp", "tests/server/*.cpp", "src/**/*.cpp", "server/*.cpp"):
    for f in root.glob(pattern):
        for m in literal.finditer(f.read_text(errors="replace")):
            text = m.group(1).replace('\\"', '"').replace("\\n", "\n").replace("\\\\", "\\")
            if start.match(text):
                seeds.add(text)
for name in ("translator", "execute"):
    d = work / "seeds" / name
    d.mkdir(parents=True)
    for i, s in enumerate(sorted(seeds)):
        (d / f"{i:05}.sql").write_text(s.replace("\n", " ") if name == "execute" else s)
d = work / "seeds" / "formats"
d.mkdir(parents=True)
pairs = ["1.234,56\n9G999D99", "-12,5\n99D9MI", "05/03/2024\nDD/MM/YYYY", "29-FEV-2024 13:45\nDD-MON-YYYY HH24:MI",
         "1e10\nFM999G999G999D00", "$1,000\nL9G999", "2024\nYYYY-DDD", "abc\nDAY, DD \"de\" MONTH", "12\nRN",
         "0,001\n0D000EEEE", "31/12/9999 23:59:59\nDD/MM/YYYY HH24:MI:SS", "1\nXXXX"]
for i, p in enumerate(pairs):
    (d / f"{i:03}.txt").write_text(p)
print(f"{len(seeds)} statements as seeds")
PY

failed=0
for target in fuzz_translator fuzz_execute fuzz_formats; do
  name="${target#fuzz_}"
  mkdir -p "$work/corpus/$name" "$work/findings"
  echo "== $target for ${seconds}s"
  # shellcheck disable=SC2086
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$work/findings/$name-" ${FUZZ_OPTIONS:-} "$work/corpus/$name" "$work/seeds/$name" 2>"$work/$name.log"; then
    failed=1
    tail -n 80 "$work/$name.log"
    found=0
    for f in "$work/findings/$name-"*; do
      [ -e "$f" ] || continue
      found=1
      echo "-- reproducer $(basename "$f"), $(wc -c <"$f") bytes (replay: $target FILE); base64:"
      head -c 65536 "$f" | base64 -w 76
      echo "-- as characters:"
      od -An -c "$f" | head -n 40
    done
    [ "$found" = 1 ] || echo "-- $target failed without leaving an input (see its report above)"
  else
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)" "$work/$name.log" || true
  fi
done
total=$(awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }' "$work"/*.log)
echo "== sanitizer and fuzzing run: ${SECONDS}s, ${total:-?} fuzz inputs run, $([ "$failed" = 0 ] && echo "no findings" || echo "FINDINGS above")"
exit "$failed"
