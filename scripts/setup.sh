#!/usr/bin/env bash
# Installs, only when missing, the Debian packages that building and running Quillet need; with the
# argument "test", also those the tests, benchmarks and fuzzers need: scripts/setup.sh [test]
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libqt6svg6 qt6-qpa-plugins qt6-translations-l10n libx11-dev
  fonts-wqy-microhei adwaita-icon-theme
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei # 宋体, 楷体 and 黑体 with Latin half as wide as Han
  libopencc-dev libopencc-data unicode-data bzip2
  libicu-dev # sorting keys items through ICU's collator
  rime-data-pinyin-simp rime-data-terra-pinyin # the word lists the pinyin word table is built from
  libxml2-dev # HTML to text: the named character references
  libsodium-dev # encrypted files: Argon2id and XChaCha20-Poly1305
  libespeak-ng-dev espeak-ng-data # the speech bar
  qt6-multimedia-dev libqt6multimedia6 gstreamer1.0-plugins-base gstreamer1.0-plugins-good # speech sound, music player
  libhunspell-dev hunspell-en-us # spell check: the library and the English dictionary
  libzip-dev # EPUB export writes its zip container through libzip
)
if [ "${1:-}" = test ]; then
  packages+=(
    libbenchmark-dev
    xauth xvfb
    poppler-utils # tests read printed PDFs back with pdftotext
    fonts-noto-cjk # Debian's default CJK font, whose glyphs the printed PDFs name by radicals
    clang libclang-rt-dev # scripts/fuzz.sh: the libFuzzer targets build with clang
    opencc # bench/compare_textops.sh times quillet-text s2t beside it
    epubcheck # the EPUB tests check the exported books with it
    desktop-file-utils appstream # the desktop entry and the AppStream description are validated
  )
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
