# Sourced by the build scripts (test, run, sanitize, cold-build-time): which C++ compiler a build
# folder is configured with.

# mewstead_cxx [name]: the full path of the compiler named (a name or a path); without a name,
# clang++ where it is installed (scripts/setup installs it), else c++. Fails, with a message, when
# the compiler named is not installed.
mewstead_cxx() {
  local name=${1:-}
  if [ -z "$name" ]; then
    if command -v clang++ >/dev/null 2>&1; then name=clang++; else name=c++; fi
  fi
  command -v "$name" 2>/dev/null || { echo "no compiler named $name is installed" >&2; return 1; }
}

# mewstead_sanitize_cxx <leak check ON|OFF> [name]: the compiler of the instrumented build. The
# compiler named, else: without the leak check clang where it is installed, as above; with it GCC
# (clang's leak check reports object trees of some test rigs that are not sorted out yet).
mewstead_sanitize_cxx() {
  local leaks=$1 name=${2:-}
  if [ -z "$name" ] && [ "$leaks" != OFF ]; then
    name=c++
  fi
  mewstead_cxx "$name"
}

# mewstead_keep_compiler <build folder> <compiler path>: CMake keeps a folder's compiler for good,
# so a folder configured with another one is configured again from the start (its objects stay,
# and are rebuilt as the compile commands changed).
mewstead_keep_compiler() {
  local build=$1 cxx=$2
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$cxx\$" "$build/CMakeCache.txt"; then
    echo "$build was configured with another compiler; configuring it again with $cxx" >&2
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
}
