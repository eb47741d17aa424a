#!/usr/bin/env bash
# Checks that the plug-in's sources build as MSVC x86 code: clang-cl in MSVC mode, at /W4, with
# Wine's MSVC-style C runtime and Windows headers and libc++ standing in for Microsoft's. Every
# diagnostic fails the check. A second pass poisons GCC-only spellings, so that only standard
# C++ and what MSVC itself accepts remain.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_cl=/usr/lib/llvm-14/bin/clang-cl
shim=cmake/msvc-check
sources=$(ls framework/*.cpp audio/*.cpp ui/*.cpp version/*.cpp plugin/*.cpp)

flags=(
    --target=i686-pc-windows-msvc /std:c++17 /W4 /WX /GR- /EHs-c- /permissive-
    -fms-compatibility-version=19.29 /X /Zs
    -imsvc /usr/lib/llvm-14/include/c++/v1 -imsvc "$shim"
    -imsvc /usr/include/wine/wine/msvcrt -imsvc /usr/include/wine/wine/windows
    /I. /DWIN32_LEAN_AND_MEAN /DNOMINMAX /D_WIN32_WINNT=0x0501 /DWINVER=0x0501
    /D_HAS_EXCEPTIONS=0
    # Artefacts of the stand-in headers, not of the project's code: Wine makes WCHAR a char16_t
    # unless told otherwise, libc++ would want Microsoft's vcruntime, and Wine's winnt.h
    # defines inline some interlocked functions that clang has built in.
    /DWINE_UNICODE_NATIVE /D_LIBCPP_NO_VCRUNTIME
)
for f in InterlockedAnd64 InterlockedCompareExchangePointer InterlockedExchangeAdd64 \
    InterlockedExchangePointer InterlockedIncrement64 InterlockedDecrement64 InterlockedOr64 \
    InterlockedXor64; do
    flags+=("/D_$f=wine_$f")
done

# One source in one pass; prints what it found, fails on any diagnostic.
check() {
    local pass=$1 source=$2 out
    local extra=()
    [ "$pass" = poisoned ] && extra=(/FI"$shim/poison-gcc.h")
    if ! out=$("$clang_cl" "${flags[@]}" "${extra[@]}" "$source" 2>&1) || [ -n "$out" ]; then
        printf 'MSVC mode (%s): %s\n%s\n' "$pass" "$source" "$out"
        return 1
    fi
}
export -f check
export clang_cl shim
export flags_list="${flags[*]}"

status=0
for pass in plain poisoned; do
    # The files side by side, one a core.
    printf '%s\n' $sources | xargs -P "$(nproc)" -I{} bash -c \
        'flags=($flags_list); check '"$pass"' {}' || status=1
done
[ $status -eq 0 ] && echo "MSVC mode: $(echo "$sources" | wc -w) plug-in sources compile at /W4, no GCC-only spellings"
exit $status
