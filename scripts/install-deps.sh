#!/usr/bin/env bash
# Installs the Debian 12 packages that Тихоград needs and that are missing.
#   scripts/install-deps.sh           what building, playing and testing need
#   scripts/install-deps.sh --play    only what building and playing need
#   scripts/install-deps.sh --assets  also the tools that rebuild pictures and music
set -euo pipefail

# Building and playing.
packages=(
  build-essential cmake pkg-config
  nlohmann-json3-dev zlib1g-dev libdeflate-dev libgcrypt20-dev libssl-dev
  qt6-base-dev qt6-translations-l10n libturbojpeg0-dev
  libfluidsynth-dev timgm6mb-soundfont
  fonts-paratype fonts-dejavu-core
  libcpp-httplib-dev ca-certificates
)
# The tests: GoogleTest, the benchmarks (the start-up watcher speaks XCB),
# clang with its sanitizer and fuzzer runtime, a virtual X server for the
# tests that start the game, Python for the test that rebuilds the music
# from its note data, a real PostgreSQL for the hall's suites and a browser
# that loads the hall's pages.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # The linter the test script runs, and the formatter of .clang-format.
  clang-tidy clang-format
  xvfb xauth x11-utils libxcb1-dev
  python3
  postgresql-15 chromium curl time
  # strace: the test that the journal is flushed to the disk where it must be.
  strace
  # The hall of fame server (tikhograd-hall): SQLite and PostgreSQL's client library.
  libsqlite3-dev libpq-dev
  # Its HTTP server: event-driven, with per-address and total connection caps.
  libmicrohttpd-dev
  # ab: the hall's pages on kept and on new connections, as operators measure them.
  apache2-utils
)
case "${1:-}" in
  "") packages+=("${test_packages[@]}") ;;
  --play) ;;
  --assets)
    packages+=("${test_packages[@]}")
    packages+=(python3 python3-pil python3-numpy imagemagick librsvg2-bin libjpeg-turbo-progs fluidsynth sox pulseaudio fluid-soundfont-gm)
    ;;
  *)
    echo "usage: $0 [--play | --assets]" >&2
    exit 2
    ;;
esac
if [[ $# -gt 1 ]]; then
  echo "usage: $0 [--play | --assets]" >&2
  exit 2
fi

is_debian12() {
  [[ -r /etc/os-release ]] || return 1
  # shellcheck disable=SC1091
  . /etc/os-release
  [[ "${ID:-}" == "debian" && "${VERSION_ID:-}" == "12" ]]
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if ! is_debian12 || ! command -v apt-get >/dev/null; then
  echo "This script installs packages on Debian 12 only." >&2
  echo "On this system, install the equivalents of these Debian packages yourself:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing needs root rights, and sudo is not available. As root, run:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
