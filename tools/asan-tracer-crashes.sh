#!/usr/bin/env bash
# After a sanitizer run of ctest (in the build folder given), prints the tests that failed only
# because LeakSanitizer's own tracer died before it could look for leaks ("LeakSanitizer has
# encountered a fatal error", the tracer caught a signal), one name a line. Such a run gave no
# verdict at all: its test passed, and no leak was looked for. A test whose output carries any
# other failure (a sanitizer report, a failed expectation, a crash of the test itself) is not
# printed: that is a failure, and it stands.
#   asan-tracer-crashes.sh BUILD_FOLDER
set -euo pipefail
log="$1/Testing/Temporary/LastTest.log"
failed="$1/Testing/Temporary/LastTestsFailed.log"
[ -f "$failed" ] || exit 0
while IFS=: read -r _ name; do
  [ -n "$name" ] || continue
  # The test's own output: from its "Testing:" line to the next test's.
  output=$(awk -v name="$name" '
    $0 ~ "^[0-9]+/[0-9]+ Testing: " { inside = ($3 == name) }
    inside { print }' "$log")
  grep -q "LeakSanitizer has encountered a fatal error" <<<"$output" || continue
  grep -q -E "ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:|\[  FAILED  \]|Failure$|CMake Error.*exited with [^1]" <<<"$output" && continue
  # A walk's own checks after the run never ran: its "exited with 1" is the tracer's exit.
  echo "$name"
done <"$failed"
