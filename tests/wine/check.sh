# The checks of the Wine test scripts: sourced, it counts what passed and what failed.
failures=0
passed=0

check() {  # check NAME CONDITION...: runs CONDITION; false, and says so, when it fails
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $name"
    failures=$((failures + 1))
    return 1
  fi
}

# Says how the checks went; false when any failed.
report() {
  echo "$passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}
