# The two build trees, configured the same way by every script that uses them (sourced by
# scripts/test, scripts/fuzz and scripts/bench), so that none reconfigures another's tree:
#   build/       RelWithDebInfo with the default compiler: tests, host program, benchmark
#   build-asan/  clang with the address (with its leak checker) and undefined-behaviour sanitizers:
#                tests, and the fuzz targets with their corpora as tests; no benchmark
# Warnings are errors when TESSERA_WERROR=ON in the environment (.ci/run sets it), in every tree.
tessera_werror="${TESSERA_WERROR:-OFF}"
if [ "$tessera_werror" != ON ] && [ "$tessera_werror" != OFF ]; then
    echo "$0: TESSERA_WERROR must be ON or OFF, not '$tessera_werror'" >&2
    exit 2
fi

# Both trees link with lld (package lld, scripts/setup).
tessera_linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
                -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)

# configure_normal [CMAKE ARGS...]
configure_normal () {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_WERROR="$tessera_werror" \
          "${tessera_linker[@]}" "$@"
}

# configure_sanitizer [CMAKE ARGS...]: debug information is line tables only, all a sanitizer's
# stack needs.
configure_sanitizer () {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
          -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
          -DTESSERA_SANITIZE=address,undefined -DTESSERA_FUZZ=ON -DTESSERA_BENCH=OFF \
          -DTESSERA_WERROR="$tessera_werror" "${tessera_linker[@]}" "$@"
}

# What a sanitizer finding does: stop the program with a stack.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Leaks of the libraries we use that are not ours, each named with its reason in the file.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0}"
