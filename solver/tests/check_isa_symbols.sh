#!/usr/bin/env bash
# check_isa_symbols NM OBJDUMP OBJECT...: the kernel sets built for a wider instruction set leave
# every weak function outside their own namespace in baseline code.
#
# An object worker_<set>.cpp.o holds the routines of one kernel set (namespace kavel::solver::<set>).
# Any other weak function it defines (a library template or inline function it instantiates: vector
# growth, string making, shared pointer release, ...) is kept by the linker once for the whole
# program, possibly from this object; if that copy uses AVX or AVX-512 instructions, every caller in
# the program stops with an illegal instruction on a processor without them. Such a function must
# contain no VEX- or EVEX-encoded instruction (mnemonics starting with v, the k mask instructions) and
# no ymm or zmm register. Objects may also be given as one ;-separated list; those not named
# worker_<set>.cpp.o, and worker_base, are passed over.
set -euo pipefail
nm=$1 objdump=$2
shift 2
objects=()
for arg in "$@"; do
  IFS=';' read -r -a part <<<"$arg"
  objects+=("${part[@]}")
done
checked=0 failed=0
for obj in "${objects[@]}"; do
  name=$(basename "$obj")
  [[ $name =~ ^worker_([a-z0-9]+)\.cpp\.o(bj)?$ ]] || continue
  set_name=${BASH_REMATCH[1]}
  [[ $set_name == base ]] && continue
  # The set's own symbols mention its namespace in their mangled names (as the function's scope or as
  # a template argument): they are unique to this object.
  own="N5kavel6solver${#set_name}${set_name}"
  weak=$("$nm" --defined-only "$obj" | awk '$2 == "W" || $2 == "w" { print $3 }' | grep -v -- "$own" || true)
  checked=$((checked + 1))
  [[ -z $weak ]] && continue
  bad=$("$objdump" -d --no-show-raw-insn "$obj" | awk -v list="$weak" '
    BEGIN { n = split(list, w, "\n"); for (i = 1; i <= n; ++i) want[w[i]] = 1 }
    /^[0-9a-f]+ <.*>:$/ { sym = substr($2, 2, length($2) - 3); next }
    (sym in want) && /\t/ && ($0 ~ /%[yz]mm/ || $0 ~ /\t(v[a-z0-9]+|k[a-z]+[bwdq])( |$)/) { hits[sym]++ }
    END { for (s in hits) print hits[s] " wide instructions in " s }')
  if [[ -n $bad ]]; then
    echo "$name: weak functions outside namespace kavel::solver::$set_name hold $set_name code:"
    echo "$bad" | sed 's/^/  /'
    failed=1
  fi
done
if ((checked == 0)); then
  echo "no kernel-set object given" >&2
  exit 2
fi
if ((failed)); then
  echo "Include the header that defines them in solver/worker_headers.h." >&2
  exit 1
fi
echo "$checked kernel-set objects: weak library functions are baseline code"
