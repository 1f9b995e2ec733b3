#!/usr/bin/env bash
# One entry point for setting up, building, starting and testing.
#   ./run.sh quorimax|zolt|velko3   install what is missing, build, start the program
#   ./run.sh test                   install what is missing, build, run every test
#   ./run.sh test-sanitized         the same tests in an ASan + UBSan build
#   ./run.sh fuzz [SECONDS]         run the file-reader fuzzers for a bounded time
#   ./run.sh web [PORT]             build the browser pages, serve them on 127.0.0.1:PORT (8000)
#   ./run.sh test-web               build the browser pages, test them in headless Chromium
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev console-setup-linux
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick sox
          clang libclang-rt-14-dev python3)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# The browser build: Emscripten, Chromium for its test, node and npm for
# playwright-core. A node that came with its own npm is kept.
install_web() {
  PACKAGES+=(emscripten chromium)
  command -v node >/dev/null || PACKAGES+=(nodejs)
  command -v npm >/dev/null || PACKAGES+=(npm)
  install_missing
  if [ ! -d web/node_modules/playwright-core ] ||
     [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

build_web() {
  cmake -S . -B build -DPC_BUILD_WEB=ON >/dev/null
  cmake --build build -j"$(jobs)" --target web
}

jobs() { nproc 2>/dev/null || echo 2; }

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$(jobs)"
}

run_tests() {  # run_tests DIR [ctest options...]
  local dir=$1; shift
  ctest --test-dir "$dir" --output-on-failure -j"$(jobs)" "$@"
}

cmd=${1:-}
case "$cmd" in
  quorimax|zolt|velko3)
    install_missing
    build build
    shift
    exec "build/bin/$cmd" "$@"
    ;;
  test)
    install_missing
    build build
    run_tests build
    ;;
  test-sanitized)
    install_missing
    build build-sanitized -DCMAKE_BUILD_TYPE=Debug -DPC_SANITIZE=ON -DPC_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitized -LE "e2e|slow"
    ;;
  fuzz)
    install_missing
    seconds=${2:-60}
    build build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPC_FUZZ=ON \
      -DPC_BUILD_TESTS=OFF -DPC_BUILD_BENCH=OFF
    for f in build-fuzz/bin/fuzz_*; do
      [ -x "$f" ] || continue
      echo "== $(basename "$f") for ${seconds}s"
      mkdir -p "build-fuzz/corpus/$(basename "$f")"
      "$f" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 "build-fuzz/corpus/$(basename "$f")"
    done
    ;;
  web)
    install_web
    build_web
    # Static files only; bound to the loopback address. Ctrl+C ends it.
    exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "${2:-8000}"
    ;;
  test-web)
    install_web
    build_web
    run_tests build -L web
    ;;
  *)
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
