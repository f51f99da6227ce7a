# The Debian package of both programs, built by scripts/package.sh with
# "cpack -G DEB". Its run-time dependencies come from dpkg-shlibdeps, so they
# follow the libraries the programs were linked with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME terzine)
set(CPACK_PACKAGE_VENDOR "Morlan Vestri")
set(CPACK_PACKAGE_CONTACT "Morlan Vestri <morlan.vestri@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://example.org/terzine)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of a roulette betting method on the twelve streets")
set(CPACK_PACKAGE_DESCRIPTION
  "Terzine plays one betting method on the twelve streets of a single-zero
roulette wheel. Spins come from a seeded random draw, from recorded spin
files or from a keypad; each spin is settled, the next nine streets and the
stake are planned, and the figures of the game are shown, with a balance
chart and a Monte Carlo study of the chosen settings.

The package holds the desktop program terzine and terzine-sim, which plays
the same engine and runs the study on the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's font is sized for Liberation Serif, the metric twin of the
# font it asks for. Qt's own dialogs speak Italian with Qt's translations;
# the window's translations are built in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
