# Installs the library, its public headers, a CMake package (ValmeraCore, target Valmera::Core)
# and a pkg-config file (valmera-core).
include(CMakePackageConfigHelpers)

set(VALMERA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ValmeraCore)

install(TARGETS ValmeraCore EXPORT ValmeraCoreTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The public headers go into a folder of their own, which the installed target and the .pc file
# put on the include path, so that users still write #include "vlCore.h" and names this short
# meet no other package's headers. The internal ones stay behind.
install(FILES ${VALMERA_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/valmera)
install(EXPORT ValmeraCoreTargets NAMESPACE Valmera:: DESTINATION ${VALMERA_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ValmeraCoreConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ValmeraCoreConfig.cmake INSTALL_DESTINATION ${VALMERA_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ValmeraCoreConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ValmeraCoreConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/ValmeraCoreConfigVersion.cmake
        DESTINATION ${VALMERA_CMAKE_DIR})

# The .pc file finds the prefix from its own place, so the install can be moved.
file(RELATIVE_PATH VALMERA_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/valmera-core.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/valmera-core.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/valmera-core.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
