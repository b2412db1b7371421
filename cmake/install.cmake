# What `cmake --install` puts where a Debian package has it (scripts/package builds the package from
# it): the program and its three run-time modules side by side in a folder of their own under
# lib/mewstead, where the program looks for the modules (beside itself), with bin/mewstead a link to
# it; the desktop entry, the mascot's icon in the hicolor sizes and the AppStream metainfo under
# share. Only the program's component: the tests, tools and benchmarks install nothing.
include(GNUInstallDirs)

set(MEWSTEAD_DESKTOP_ID "example.mewstead.Workbench")
set(MEWSTEAD_LIBEXEC "${CMAKE_INSTALL_LIBDIR}/mewstead")
if(CMAKE_INSTALL_LIBDIR MATCHES "/")
  # A multiarch libdir (lib/x86_64-linux-gnu) is for shared libraries; the program's own folder is lib/.
  set(MEWSTEAD_LIBEXEC "lib/mewstead")
endif()

install(TARGETS mewstead RUNTIME DESTINATION ${MEWSTEAD_LIBEXEC} COMPONENT program)
install(TARGETS mewstead_webengine mewstead_media mewstead_print
  LIBRARY DESTINATION ${MEWSTEAD_LIBEXEC} COMPONENT program)
# bin/mewstead → ../lib/mewstead/mewstead (relative, so that the package's root can be anywhere).
file(RELATIVE_PATH MEWSTEAD_BIN_TO_PROGRAM "/${CMAKE_INSTALL_BINDIR}" "/${MEWSTEAD_LIBEXEC}/mewstead")
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${MEWSTEAD_BIN_TO_PROGRAM}\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/mewstead\" SYMBOLIC)
  " COMPONENT program)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${MEWSTEAD_DESKTOP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/assets/rilo/icon/mewstead_${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${MEWSTEAD_DESKTOP_ID}.png COMPONENT program)
endforeach()

# The release's date in the metainfo: the last commit's, so that the same sources make the same file.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%cs
  OUTPUT_VARIABLE MEWSTEAD_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT MEWSTEAD_RELEASE_DATE)
  string(TIMESTAMP MEWSTEAD_RELEASE_DATE "%Y-%m-%d" UTC)
endif()
set(MEWSTEAD_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/packaging/${MEWSTEAD_DESKTOP_ID}.metainfo.xml
  ${PROJECT_BINARY_DIR}/packaging/${MEWSTEAD_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${MEWSTEAD_DESKTOP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
