# make package: a Debian package of everything `cmake --install` puts in place, its
# Depends worked out by dpkg-shlibdeps from the libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zunvelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zunvelo developers <zunvelo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reflow plain text taken from papers")
set(CPACK_PACKAGE_DESCRIPTION
    "Zunvelo joins the lines of plain text taken from papers, drops page headers and
footers by editable regular expressions and writes the result in Shift-JIS with CR LF.
It has a Qt window (zunvelo) and a command-line tool (zunvelo-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's Japanese captions need a font that has them; the window still starts without.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
