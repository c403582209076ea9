# Install rules and the two release artefacts, made by `cpack` from one build:
#
#   kelvane_<version>-<release>_<arch>.deb   the Debian package: the programs in /usr/bin, the
#                                            skins in /usr/share/kelvane/skin, desktop entry,
#                                            icons, AppStream metadata, manual pages (component
#                                            "deb", also what a plain `cmake --install` installs)
#   setup-Kelvane.run                        the setup program: installs or updates a program
#                                            folder (component "folder", laid out as that folder)
#
# The updater's executable is installed beside Kelvane once its target exists; the rules are
# written at the end of the configure step, after every target has been defined.

set(KELVANE_APP_ID ir.kelvane.Kelvane)
set(KELVANE_DEB_RELEASE 1)
set(KELVANE_RELEASE_DATE 2026-12-12)
set(KELVANE_RELEASE_DATE_RFC2822 "Sat, 12 Dec 2026 12:00:00 +0000")
set(KELVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(KELVANE_PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging)
set(KELVANE_PACKAGING_BINARY ${PROJECT_BINARY_DIR}/packaging)

# Texts that carry the version, and the compressed files Debian wants (gzip -9n: no time stamp).
function(kelvane_gzip source destination)
    execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${destination}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "gzip ${source} failed: ${result}")
    endif()
endfunction()

set(KELVANE_DEB_VERSION ${PROJECT_VERSION}-${KELVANE_DEB_RELEASE})
file(MAKE_DIRECTORY ${KELVANE_PACKAGING_BINARY})
configure_file(${KELVANE_PACKAGING_SOURCE}/changelog.in ${KELVANE_PACKAGING_BINARY}/changelog.Debian
               @ONLY)
configure_file(${KELVANE_PACKAGING_SOURCE}/${KELVANE_APP_ID}.metainfo.xml.in
               ${KELVANE_PACKAGING_BINARY}/${KELVANE_APP_ID}.metainfo.xml @ONLY)
kelvane_gzip(${KELVANE_PACKAGING_BINARY}/changelog.Debian
             ${KELVANE_PACKAGING_BINARY}/changelog.Debian.gz)
foreach(page Kelvane Kelvaneupdate)
    configure_file(${KELVANE_PACKAGING_SOURCE}/${page}.1 ${KELVANE_PACKAGING_BINARY}/${page}.1 @ONLY)
    kelvane_gzip(${KELVANE_PACKAGING_BINARY}/${page}.1 ${KELVANE_PACKAGING_BINARY}/${page}.1.gz)
endforeach()
# A new program folder starts with skin 1; the build's own list is the developer's choice.
file(WRITE ${KELVANE_PACKAGING_BINARY}/skin.txt "1\r\n")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(kelvane_install_release)
    set(programs Kelvane)
    set(manual_pages ${KELVANE_PACKAGING_BINARY}/Kelvane.1.gz)
    if(TARGET Kelvaneupdate)
        list(APPEND programs Kelvaneupdate)
        list(APPEND manual_pages ${KELVANE_PACKAGING_BINARY}/Kelvaneupdate.1.gz)
    endif()
    set(skins "")
    foreach(number RANGE 1 ${KELVANE_SKIN_COUNT})
        list(APPEND skins ${KELVANE_PROGRAM_DIR}/skin/${number}.skn)
    endforeach()
    set(icons ${PROJECT_SOURCE_DIR}/resources/icons)

    # The Debian package, under the prefix.
    install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT deb)
    install(FILES ${skins} DESTINATION ${KELVANE_INSTALL_SKIN_DIR} COMPONENT deb)
    install(FILES ${KELVANE_PACKAGING_SOURCE}/${KELVANE_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT deb)
    install(FILES ${KELVANE_PACKAGING_BINARY}/${KELVANE_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT deb)
    foreach(size IN LISTS KELVANE_ICON_SIZES)
        install(FILES ${icons}/kelvane-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${KELVANE_APP_ID}.png COMPONENT deb)
    endforeach()
    install(FILES ${icons}/kelvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${KELVANE_APP_ID}.svg COMPONENT deb)
    install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb)
    install(FILES ${KELVANE_PACKAGING_SOURCE}/copyright
                  ${KELVANE_PACKAGING_BINARY}/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvane COMPONENT deb)
    # Not an upload to Debian: there is no Debian bug for the first release to close.
    install(FILES ${KELVANE_PACKAGING_SOURCE}/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kelvane COMPONENT deb)

    # The setup program's payload: a program folder. ".setup" holds what the setup program uses
    # for the menu entry; it is not copied into the folder.
    install(TARGETS ${programs} RUNTIME DESTINATION . COMPONENT folder EXCLUDE_FROM_ALL)
    install(FILES ${skins} ${KELVANE_PACKAGING_BINARY}/skin.txt DESTINATION skin
            COMPONENT folder EXCLUDE_FROM_ALL)
    install(FILES ${KELVANE_PACKAGING_SOURCE}/${KELVANE_APP_ID}.desktop DESTINATION .setup
            COMPONENT folder EXCLUDE_FROM_ALL)
    install(FILES ${icons}/kelvane-256.png DESTINATION .setup RENAME ${KELVANE_APP_ID}.png
            COMPONENT folder EXCLUDE_FROM_ALL)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kelvane_install_release)

# CPack: both generators read this; CPackOptions.cmake picks each one's component and layout.
set(CPACK_GENERATOR DEB External)
set(CPACK_PACKAGE_NAME Kelvane)
set(CPACK_PACKAGE_VENDOR Kelvane)
set(CPACK_PACKAGE_CONTACT "Kelvane <info@kelvane.ir>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gardner multiple-intelligence questionnaire for clinics")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvane administers and scores Gardner's 80-statement multiple-intelligence
questionnaire in Persian, right to left. It registers test-takers under a code,
runs the test on screen or takes over a paper answer sheet, scores the eight
intelligences and shows them as a profile bar chart.

Each user's data is kept in ~/.local/share/Kelvane.")
set(CPACK_RESOURCE_FILE_LICENSE ${KELVANE_PACKAGING_SOURCE}/copyright)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PROJECT_CONFIG_FILE ${KELVANE_PACKAGING_BINARY}/CPackOptions.cmake)
configure_file(${KELVANE_PACKAGING_SOURCE}/CPackOptions.cmake.in
               ${KELVANE_PACKAGING_BINARY}/CPackOptions.cmake @ONLY)

set(CPACK_DEBIAN_PACKAGE_NAME kelvane)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KELVANE_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE http://www.kelvane.ir/)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Libraries come from dpkg-shlibdeps; these are loaded at run time and never linked: the SQLite
# driver, Qt's Persian translation and the fonts that stand in for the Persian display fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-translations-l10n, fonts-farsiweb, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_REQUESTED_VERSIONS 1.0)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${KELVANE_PACKAGING_SOURCE}/MakeSetup.cmake)
set(CPACK_KELVANE_SETUP_HEADER ${KELVANE_PACKAGING_SOURCE}/setup-header.sh.in)
set(CPACK_KELVANE_APP_ID ${KELVANE_APP_ID})
set(CPACK_KELVANE_RELEASE_DATE ${KELVANE_RELEASE_DATE})

include(CPack)
