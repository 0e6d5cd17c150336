# The release: the client, the reference service and their assets in one Debian package
# (scripts/package, or `cpack -G DEB` in a build tree). Installed programs find their art under
# <prefix>/share/kelmir-ludo (see engine/gfx/asset_paths.cpp).
include(GNUInstallDirs)
set(LUDO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/kelmir-ludo)

install(TARGETS ludo-server ludo-client RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The dice checker goes with the programs, for players who trust neither app nor service.
install(TARGETS ludo-verify-dice RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Art and the font map; the generators and the headers compiled into the program stay behind.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${LUDO_SHARE_DIR}/assets
  PATTERN "tools" EXCLUDE
  PATTERN "gen" EXCLUDE
  PATTERN "style" EXCLUDE
  PATTERN "README.md" EXCLUDE)
# The service's banners and information pages (their SVG sources stay behind).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/server/static/ DESTINATION ${LUDO_SHARE_DIR}/static
  PATTERN "*.svg" EXCLUDE
  PATTERN "README.md" EXCLUDE)
# What an operator installs beside the service (docs/DEPLOY.md): the nginx site, the systemd unit,
# the environment files and the PostgreSQL backup scripts.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/deploy/ DESTINATION ${LUDO_SHARE_DIR}/deploy)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/backup-postgres ${PROJECT_SOURCE_DIR}/scripts/restore-postgres
  DESTINATION ${LUDO_SHARE_DIR}/deploy)
# Sounds are synthesised at build time into the build tree.
install(DIRECTORY ${PROJECT_BINARY_DIR}/assets/sounds/ DESTINATION ${LUDO_SHARE_DIR}/generated/sounds
  FILES_MATCHING PATTERN "*.wav")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmir-ludo)
set(CPACK_PACKAGE_VENDOR Kelmir)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kelmir Ludo: online Ludo client and its reference service")
set(CPACK_PACKAGE_DESCRIPTION
    "The Kelmir Ludo desktop client (ludo-client) and the reference service it talks to (ludo-server: REST, lobby and game sockets on SQLite), with the game's art and sounds.")
set(CPACK_PACKAGE_CONTACT "Kelmir Ludo developers <ludo-dev@kelmir.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # SDL2, SQLite, OpenSSL, curl ... as the linked libraries say
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-inter")  # texts resolve to the system's Inter fonts
set(CPACK_STRIP_FILES ON)
include(CPack)
