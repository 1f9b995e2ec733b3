#!/usr/bin/env bash
# One entry point for setting up, building, starting and testing.
#   ./run.sh PROGRAM [OPTION...]    install what is missing, build PROGRAM (quorimax, zolt, ...), start it here
#   ./run.sh test                   install what is missing, build, run every test
#   ./run.sh test-sanitized         the same tests in an ASan + UBSan build
#   ./run.sh fuzz [SECONDS]         run the file-reader fuzzers for a bounded time
#   ./run.sh package                build the Debian package build/dospc_*.deb and check it
#   ./run.sh lint                   the lines changed formatted as .clang-format says (tests/format_changed.sh),
#                                   and platform/ built with clang, -Wshadow and -Werror
#   ./run.sh format                 format the lines changed (those lint checks), in place
#   ./run.sh web [PORT]             build the browser pages, serve them on 127.0.0.1:PORT (8000)
#   ./run.sh test-web               build the browser pages, test them in headless Chromium and Firefox
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

# What building and running a program needs, and no more: ./run.sh zolt on
# a fresh machine installs only these.
BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgif-dev zlib1g-dev console-setup-linux
                libtomlplusplus-dev libavcodec-dev libavformat-dev libswscale-dev)
# The tests' tools besides: GoogleTest, Xvfb and the X clients that drive a
# window, ImageMagick, sox, clang for the sanitizers and the lint, the
# desktop files' validators, XScreenSaver to run the screensavers in, and
# ffprobe to read movies back, the acl tools (access lists kept by saves), and
# slurm-wlm and munge for a one-node cluster that runs a pyramid as an array job.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick sox
               clang libclang-rt-14-dev clang-format python3 desktop-file-utils appstream man-db strace
               xscreensaver ffmpeg acl slurm-wlm munge)
PACKAGES=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
# Only for building and checking the package.
PACKAGE_TOOLS=(dpkg-dev file lintian)  # file and dpkg-dev: CPack finds the libraries the programs need

# apt-get as root. While another apt or dpkg holds its lock (a desktop's
# updater, often), it waits for it, saying so once, instead of failing.
apt_get() {  # apt_get ARG...
  local sudo="" errors status said=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  errors=$(mktemp)
  while :; do
    status=0
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || status=$?
    if [ $status -ne 0 ] &&
       grep -q -E 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$errors"; then
      [ -n "$said" ] || echo "Waiting for the package manager: another program holds apt's lock..."
      said=1
      sleep 2
      continue
    fi
    cat "$errors" >&2
    rm -f "$errors"
    return $status
  done
}

install_missing() {  # install_missing PACKAGE...
  local installed missing=() p
  # dpkg-query fails when it has never heard of a package: that is "missing" too.
  installed=" $( { dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' "$@" 2>/dev/null || true; } |
                awk '/^ii/ {print $2}' | tr '\n' ' ') "
  for p in "$@"; do
    [[ $installed == *" $p "* ]] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq "${missing[@]}" >/dev/null
}

# The browser build: Emscripten, Chromium and Firefox for its tests, node and
# npm for OpenSeadragon (the pages' Deep Zoom viewer), playwright-core and
# puppeteer-core (a node that came with its own npm is kept). puppeteer-core drives the Firefox installed here; it
# downloads no browser of its own.
WEB_PACKAGES=(emscripten chromium firefox-esr brotli)
command -v node >/dev/null || WEB_PACKAGES+=(nodejs)
command -v npm >/dev/null || WEB_PACKAGES+=(npm)

install_web() {
  install_missing "${PACKAGES[@]}" "${WEB_PACKAGES[@]}"
  if [ ! -d web/node_modules/playwright-core ] || [ ! -d web/node_modules/puppeteer-core ] ||
     [ ! -d web/node_modules/openseadragon ] ||
     [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
}

build_web() {
  cmake -S "$root" -B build "${WERROR[@]}" -DPC_BUILD_WEB=ON >/dev/null
  build_quietly build web
}

jobs() { nproc 2>/dev/null || echo 2; }

# CI builds treat every warning as an error.
WERROR=()
[ "${CI:-}" = true ] && WERROR=(-DPC_WERROR=ON)

configure() {  # configure DIR [cmake options...]: once; the build reconfigures itself after that
  local dir=$1; shift
  [ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" "${WERROR[@]}" "$@" >/dev/null
}

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "${WERROR[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"$(jobs)"
}

# Builds one target and says nothing unless something had to be rebuilt;
# of the pages' own build inside it (an external project) only what it
# compiles, not its steps nor the commands and lines of its configure.
build_quietly() {  # build_quietly DIR TARGET
  local status
  set +e
  cmake --build "$1" --target "$2" -j"$(jobs)" 2>&1 |
    grep -v -E '^\[ *[0-9]+%\] (Built target |Creating directories for |No (download|update|patch|install) step for |Performing (configure|build) step for |Completed )|^Consolidate compiler generated dependencies of target |^configure: |^-- '
  status=${PIPESTATUS[0]}
  set -e
  return "$status"
}

# The tests run with a temporary directory of their own, private (mode
# 0700) as many systems give each user; what a test leaves in it fails the
# run.
run_tests() {  # run_tests DIR [ctest options...]
  local dir=$1 private status left
  shift
  private=$(mktemp -d "${TMPDIR:-/tmp}/pc-tests.XXXXXX")
  chmod 0700 "$private"
  set +e
  TMPDIR=$private ctest --test-dir "$dir" --output-on-failure -j"$(jobs)" "$@"
  status=$?
  set -e
  left=$(ls -A "$private")
  rm -rf "$private"
  if [ -n "$left" ]; then
    echo "tests left this in the temporary directory:" $left
    return 1
  fi
  return "$status"
}

# The programs, one name a line in cmake/programs.txt.
programs() { grep -E '^[a-z0-9_-]+$' "$root/cmake/programs.txt"; }

run_program() {  # run_program PROGRAM [OPTION...]
  local program=$1; shift
  # Built in the checkout, run where the caller is: files the program
  # reads and saves are the user's own. A build made here first has no
  # tests (./run.sh test adds them).
  install_missing "${BUILD_PACKAGES[@]}"
  configure "$root/build" -DPC_BUILD_TESTS=OFF -DPC_BUILD_BENCH=OFF
  build_quietly "$root/build" "$program"
  exec "$root/build/bin/$program" "$@"
}

cmd=${1:-}
case "$cmd" in
  test)
    cd "$root"
    install_missing "${PACKAGES[@]}"
    build build -DPC_BUILD_TESTS=ON -DPC_BUILD_BENCH=ON
    run_tests build
    ;;
  test-sanitized)
    cd "$root"
    install_missing "${PACKAGES[@]}"
    build build-sanitized -DCMAKE_BUILD_TYPE=Debug -DPC_SANITIZE=ON -DPC_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitized -LE "e2e|slow|install"
    ;;
  lint)
    cd "$root"
    install_missing "${PACKAGES[@]}"
    tests/format_changed.sh
    cmake -S . -B build-lint -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPC_SHADOW=ON \
      -DPC_WERROR=ON -DPC_BUILD_TESTS=OFF -DPC_BUILD_BENCH=OFF >/dev/null
    cmake --build build-lint -j"$(jobs)" --target platform
    ;;
  format)
    cd "$root"
    install_missing clang-format
    tests/format_changed.sh --fix
    ;;
  fuzz)
    cd "$root"
    install_missing "${PACKAGES[@]}"
    seconds=${2:-60}
    build build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPC_FUZZ=ON \
      -DPC_BUILD_TESTS=OFF -DPC_BUILD_BENCH=OFF
    # Each fuzzer's committed seed corpus (fuzz/corpus/NAME) is replayed
    # first; what it finds goes into the build's corpus, kept between runs.
    for f in build-fuzz/bin/fuzz_*; do
      [ -x "$f" ] || continue
      name=$(basename "$f")
      seeds=fuzz/corpus/$name
      [ -d "$seeds" ] || seeds=
      echo "== $name for ${seconds}s"
      mkdir -p "build-fuzz/corpus/$name"
      "$f" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 "build-fuzz/corpus/$name" $seeds
    done
    ;;
  web)
    cd "$root"
    install_web
    build_web
    # Static files only, on the loopback address, for requests addressed
    # to it; Ctrl+C ends it.
    exec python3 web/serve.py --directory build/web/site "${2:-8000}"
    ;;
  test-web)
    cd "$root"
    install_web
    build_web
    run_tests build -L web
    ;;
  package)
    cd "$root"
    install_missing "${PACKAGES[@]}" "${PACKAGE_TOOLS[@]}"
    build build
    rm -f build/dospc_*.deb
    (cd build && cpack -G DEB >/dev/null)
    tests/install/package_test.sh build/dospc_*.deb
    ;;
  *)
    if [ -n "$cmd" ] && [[ " $(programs | paste -sd ' ') " == *" $cmd "* ]]; then
      shift
      run_program "$cmd" "$@"
    fi
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    echo "PROGRAM: $(programs | paste -sd ' ')"
    exit 2
    ;;
esac
