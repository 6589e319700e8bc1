# What find_package(Qirvo) finds after an installation.

include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Qirvo)
set(plugin_folder ${CMAKE_INSTALL_LIBDIR}/qirvo/plugins)

configure_package_config_file(cmake/QirvoConfig.cmake.in QirvoConfig.cmake
  INSTALL_DESTINATION ${package_folder} PATH_VARS plugin_folder)
write_basic_package_version_file(QirvoConfigVersion.cmake COMPATIBILITY SameMajorVersion)

install(EXPORT QirvoTargets NAMESPACE Qirvo:: DESTINATION ${package_folder})
install(FILES ${PROJECT_BINARY_DIR}/QirvoConfig.cmake ${PROJECT_BINARY_DIR}/QirvoConfigVersion.cmake
  DESTINATION ${package_folder})
