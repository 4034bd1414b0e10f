# Run by CPack on the staged files before it makes the Debian package: the
# package's copyright file, and its manual pages compressed, as Debian policy
# has them.  `cmake --install` keeps the plain pages and the LICENSE alone.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

file(COPY_FILE "${staged}/${CPACK_ANOVA_DOCDIR}/LICENSE" "${staged}/${CPACK_ANOVA_DOCDIR}/copyright")

file(GLOB pages "${staged}/${CPACK_ANOVA_MANDIR}/man1/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9n "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page}: ${status}")
  endif()
endforeach()
