# Installing and packaging. Programs go to PREFIX/bin and their files to
# PREFIX/share/boomgrid, where they look for them from where they run
# (common/installed_paths.h); the build tree gets the same layout through a
# link build/share/boomgrid -> assets/. systemd units go to lib/systemd/system.
include(GNUInstallDirs)

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/share/boomgrid SYMBOLIC)

install(TARGETS boomgrid boomgrid-webd boomgrid-roomd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/boomgrid)
install(FILES ${CMAKE_SOURCE_DIR}/deploy/systemd/boomgrid-webd.service ${CMAKE_SOURCE_DIR}/deploy/systemd/boomgrid-roomd@.service
        DESTINATION lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/deploy/webd.conf ${CMAKE_SOURCE_DIR}/deploy/roomd.conf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/boomgrid/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME boomgrid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Boomgrid operators <ops@boomgrid.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Boomgrid: the game client, its web service and its room server")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
