#!/usr/bin/env bash
# The component library exports exactly the symbols its Debian symbols file lists: a public
# class or function added, removed or changed by accident (or a helper that lost its hidden
# visibility) fails here. After a deliberate change, packaging/update_symbols.sh rewrites the
# file from the built library; a removed or changed symbol also needs a new SONAME.
# Arguments: LIBRARY SYMBOLS_FILE
set -euo pipefail
lib=$1 symbols=$2
source "$(dirname "$0")/common.sh"
[ -f "$lib" ] || fail "$lib is not built"
[ -f "$symbols" ] || fail "no symbols file $symbols"

# The markers a linker may add at the ends of the data (GNU ld does, mold does not) are no part of
# the library's interface.
have=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | grep -vxE '__bss_start|_edata|_end' | sort -u)
want=$(sed -n 's/^ \([^ ]*\)@Base .*/\1/p' "$symbols" | sort -u)
[ -n "$want" ] || fail "the symbols file lists no symbol"
if [ "$have" != "$want" ]; then
  echo "exported but not in $symbols:" >&2
  comm -23 <(echo "$have") <(echo "$want") | c++filt | sed 's/^/  + /' >&2
  echo "in $symbols but not exported:" >&2
  comm -13 <(echo "$have") <(echo "$want") | c++filt | sed 's/^/  - /' >&2
  fail "the library's exported symbols differ from the symbols file"
fi
# Nothing of the card driver binding leaves the library, neither a variable nor a function
# (compared by the demangled name without its namespace and parameters).
names=$(c++filt <<<"$have" | sed -e 's/(.*//' -e 's/.*:://')
for name in DriverLoaded Driver GetNumCards InPort WDGInit LoadDriver SetDriverForTesting TDriverFunctions; do
  ! grep -qx "$name" <<<"$names" || fail "the driver binding's $name is exported"
done
echo "$(wc -l <<<"$have") exported symbols, as listed"
