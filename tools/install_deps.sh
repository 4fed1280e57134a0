#!/usr/bin/env bash
# Installs the Debian packages that are missing for the named groups; quiet when all are there.
#   run      build the program and open it (also on a virtual X server when there is no display)
#   test     everything `make test` builds and runs, the sanitized build and the fuzz targets
#   bench    the benchmarks
#   package  the Debian package and its fixed-size icons
#   fresh    the fresh-machine check (tools/fresh_check.sh)
# Without a group it installs them all. Every program the build, the tests and the scripts call
# is named here: nothing may rely on a package that another one merely recommends.
set -euo pipefail

run=(
  cmake make g++ pkg-config ccache
  mold     # the faster linker (CMakeLists.txt uses it where it is installed)
  dpkg-dev # dpkg-buildflags: Debian's hardening flags, so the program built here is the one packaged
  qt6-base-dev libjpeg62-turbo-dev # the X11 and offscreen platform plugins come with Qt GUI itself
  fonts-dejavu-core fonts-dejavu-extra # the page font: DejaVu Sans Condensed, the face the page is laid out for
  xvfb xauth openbox xdotool x11-utils # the virtual X server when there is no display
  imagemagick                          # `import` takes the screenshot
  qt6-wayland                          # the window on a session that has only Wayland
)
test=(
  "${run[@]}" python3 git
  libgtest-dev libgmock-dev
  clang clang-format libclang-rt-14-dev # the sanitized build, the fuzz targets, the format check
  llvm                                  # llvm-symbolizer names the frames of sanitizer reports
  valgrind libc6-dbg                    # the leak run; valgrind wants the C library's symbols
  librsvg2-bin                          # rsvg-convert renders the fixed-size icons
  desktop-file-utils appstream dpkg-dev file lintian doxygen
  poppler-utils                         # the tests read exported jumper cards back (pdftotext, pdftoppm)
  tesseract-ocr tesseract-ocr-eng       # the real-window tests read text off the screen
  qt6-tools-dev designer-qt6            # the form designer plugin and its tests
  libqt6opengl6-dev                     # QUiLoader (Qt6::UiTools) needs the OpenGL widgets module's CMake files
  umockdev                              # port listing against described devices
  strace                                # system calls made to fail one at a time
  mutter dbus-daemon                    # the real-window tests under GNOME's window manager, on its own session bus
  kwin-x11                              # the maximised start under KDE's window manager too
  weston                                # and on a Wayland compositor without X
  gir1.2-umockdev-1.0 python3-gi        # RS-485 ioctls answered from Python (umockdev's ioctl emulation)
  socat                                 # pseudo-terminal pairs as the ports of the boot-path test
)
bench=("${run[@]}" python3 libbenchmark-dev
  mutter dbus-daemon # the window table under GNOME's window manager too, with a session bus of its own
)
package=("${run[@]}" python3 librsvg2-bin dpkg-dev file qt6-tools-dev designer-qt6 lintian doxygen
         abi-dumper abi-compliance-checker) # the library's binary interface against its baseline
fresh=(debootstrap git imagemagick)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(run test bench package fresh)
packages=()
for g in "${groups[@]}"; do
  case $g in
    run | test | bench | package | fresh) eval 'packages+=("${'"$g"'[@]}")' ;;
    *)
      echo "install_deps.sh: unknown group '$g' (run, test, bench, package, fresh)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
