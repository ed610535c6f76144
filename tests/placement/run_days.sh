#!/bin/sh
# The placement machine's random days, DAYS of them from BASE on, split
# over JOBS processes: the same days one long run plays, in a fraction of
# the time. Exits non-zero when any day ends unplaced; each such day's
# seed is printed (PLACEMENT_SEED=n replays it with its log).
set -eu
TESTS=$1 DAYS=$2 BASE=$3 JOBS=$4
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
CHUNK=$(( (DAYS + JOBS - 1) / JOBS ))
START=$(date +%s)
i=0
while [ $i -lt "$JOBS" ]; do
  FROM=$(( i * CHUNK ))
  N=$(( DAYS - FROM < CHUNK ? DAYS - FROM : CHUNK ))
  if [ "$N" -gt 0 ]; then
    PLACEMENT_DAYS=$N PLACEMENT_BASE_SEED=$(( BASE + FROM )) \
      "$TESTS" --gtest_filter='PlacementRandomDays.*' --gtest_brief=1 >"$OUT/$i.log" 2>&1 &
  fi
  i=$(( i + 1 ))
done
FAILED=0
wait || FAILED=1
for f in "$OUT"/*.log; do
  grep -q 'FAILED' "$f" && FAILED=1
  grep -ho 'PLACEMENT_SEED=[0-9]*' "$f" || true
done | sort -u
echo "$DAYS days from base seed $BASE in $(( $(date +%s) - START )) s on $JOBS processes"
exit $FAILED
