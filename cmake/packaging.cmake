# Installation and the Debian package.
#
#   cmake --install build/run --prefix /usr/local     (DESTDIR=/tmp/root honoured)
#   cpack --preset ci                                 (build/ci/packages/*.deb)
#
# The three programs go to bin, their manual pages to share/man/man1 and the
# README and the licence to share/doc/anova-programs; the package adds the
# licence as its copyright file and compresses the pages.

set(ANOVA_PACKAGE_NAME "anova-programs")
set(ANOVA_PACKAGE_MAINTAINER
    "Seed b21d692e maintainers <maintainers@users.noreply.c-seed-b21d692e.example>"
    CACHE STRING "Maintainer named in the Debian package")

# The documentation directory carries the package's name, not the project's.
set(CMAKE_INSTALL_DOCDIR "share/doc/${ANOVA_PACKAGE_NAME}"
    CACHE PATH "Documentation root (DATAROOTDIR/doc/${ANOVA_PACKAGE_NAME})")
include(GNUInstallDirs)

install(TARGETS oneway contrasts control RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES man/oneway.1 man/contrasts.1 man/control.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# CPack: one binary package for Debian.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${ANOVA_PACKAGE_NAME}")
if(PROJECT_VERSION)
  set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
else()
  set(CPACK_PACKAGE_VERSION "0.0.0")
endif()
set(CPACK_PACKAGE_VENDOR "The ${ANOVA_PACKAGE_NAME} maintainers")
set(CPACK_PACKAGE_CONTACT "${ANOVA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "one-way analysis of variance at the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Three small interactive programs for the analysis of variance of a one-way
classification, computed in single-precision arithmetic with exactly
reproducible figures: oneway (the ANOVA table, Cochran's g, Bartlett's b
and the random-effects variance component), contrasts (single-degree-of-
freedom orthogonal contrasts) and control (treatments compared with a
control group). Each asks for the design and the values at numbered
prompts on an 80x25 screen, or reads them from a pipe and writes the
session as plain text, or reads a data file (long or wide layout) and
writes the report alone; on request with every figure computed exactly,
the upper-tail probability of each test and a JSON report.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ANOVA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The run-time dependencies are read off the programs by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The copyright file and the compressed manual pages of a Debian package.
set(CPACK_ANOVA_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
set(CPACK_ANOVA_MANDIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debian-files.cmake")

include(CPack)
