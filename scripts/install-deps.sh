#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when any is missing.
# Runs apt-get as root, or through sudo otherwise. Safe to run again: it does nothing when all
# packages are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # JACK 2's development files, named: libfluidsynth-dev needs some libjack development package,
  # and left to choose, apt may take JACK 1's libjack-dev, which removes jackd2 (the JACK tests
  # need its jackd).
  libjack-jackd2-dev
  librtmidi-dev libfluidsynth-dev timgm6mb-soundfont
  libfluidsynth3  # loaded by the program with dlopen when it plays: no link pulls it in
  libgtest-dev libgmock-dev libbenchmark-dev
  jackd2 xvfb xauth
  midicsv planetblupi-music-midi fonts-dejavu-core
  python3-mido libportsmf-dev
  desktop-file-utils librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to enable real-time priority; answer it up front.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $sudo debconf-set-selections 2>/dev/null || true
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
