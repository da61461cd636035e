# Install rules and the Debian package (cpack): the two programs, and for the desktop program its
# desktop entry, icon and AppStream metadata; the batch scorer's manual page; README, the manuals,
# licence and changelog in the documentation folder.
set(NORAV_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")

# The release history of the metadata and the changelog must name the version being built.
file(READ "${NORAV_PACKAGING_DIR}/${NORAV_APP_ID}.metainfo.xml" metainfo)
file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" changelog)
if(NOT metainfo MATCHES "<release version=\"${PROJECT_VERSION}\"")
    message(FATAL_ERROR "${NORAV_APP_ID}.metainfo.xml has no release ${PROJECT_VERSION}")
endif()
if(NOT changelog MATCHES "\n## ${PROJECT_VERSION}\n")
    message(FATAL_ERROR "CHANGELOG.md has no section ${PROJECT_VERSION}")
endif()

install(TARGETS norav-score RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file("${NORAV_PACKAGING_DIR}/norav-score.1.in" "${PROJECT_BINARY_DIR}/man/norav-score.1"
    @ONLY)
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/man/norav-score.1.gz"
    COMMAND gzip -9 -n -c norav-score.1 > norav-score.1.gz
    DEPENDS "${PROJECT_BINARY_DIR}/man/norav-score.1"
    WORKING_DIRECTORY "${PROJECT_BINARY_DIR}/man")
add_custom_target(norav_man_page ALL DEPENDS "${PROJECT_BINARY_DIR}/man/norav-score.1.gz")
install(FILES "${PROJECT_BINARY_DIR}/man/norav-score.1.gz"
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

if(NORAV_BUILD_UI)
    install(TARGETS NORAV_Zorevudo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES "${NORAV_PACKAGING_DIR}/${NORAV_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${NORAV_PACKAGING_DIR}/${NORAV_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
    install(FILES "${NORAV_PACKAGING_DIR}/icons/${NORAV_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
    foreach(size 48 128 256)
        install(FILES "${NORAV_PACKAGING_DIR}/icons/${NORAV_APP_ID}-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${NORAV_APP_ID}.png")
    endforeach()
endif()

set(NORAV_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/norav-zorevudo")
install(FILES README.md LICENSE CHANGELOG.md DESTINATION "${NORAV_DOC_DIR}")
install(DIRECTORY docs/ DESTINATION "${NORAV_DOC_DIR}/docs" FILES_MATCHING PATTERN "*.png"
    PATTERN "*.md")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norav-zorevudo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The NORAV_Zorevudo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Regression-based T scores for change when retesting with the NORAV")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop calculator for clinicians who retest a person with the NORAV battery of memory\n\
tests: T scores for change and percentages with their 95% confidence limits, reports that can\n\
be saved, printed and exported, and norav-score, which scores a CSV file of many people.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# The installed program recognises itself by the binary folder of this prefix, so the package
# installs under the prefix the program was built for.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The NORAV_Zorevudo developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(NORAV_BUILD_UI)
    # Qt loads its window-system plugins at run time, so no library names them; the report's
    # fixed-pitch font comes from the Liberation fonts.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
endif()
include(CPack)
