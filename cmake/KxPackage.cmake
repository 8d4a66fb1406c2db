# Installation of the libraries as the CMake package KxSVG and as pkg-config
# modules.
#
# Each library declares its public headers with kx_package_library() in its
# own CMakeLists.txt; kx_install_package(), called once at the end of the root
# CMakeLists.txt, installs every library so declared with its headers and
# writes the package files:
#   <libdir>/libKx*.so*                       the shared libraries
#   <includedir>/kxsvg/<path in the tree>     the public headers
#   <libdir>/cmake/KxSVG/                     KxSVGConfig.cmake, its version
#                                             file and the exported targets
#                                             KxSVG::<library>
#   <libdir>/pkgconfig/<library>.pc           one module per library
# (tools/ installs <bindir>/svg2png beside them).
#
# A new library joins by
#  - an export header in its folder, <Library>Export.h, defining its macro
#    (KX_<NAME>_API) as __attribute__((visibility("default"))), like the others;
#  - that macro on every class, free function and extern variable of its
#    headers that another library, a test, a tool or a benchmark uses (class
#    templates too when they hold statics, as KX_GENERIC_CLASS does), each
#    header including the export header;
#  - kx_package_library(<target> DESCRIPTION ... HEADERS ...) after its
#    add_library(), listing the export header and every header that is not the
#    library's own. A new public header is added to that list.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(KX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kxsvg)
set(KX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KxSVG)
set(KX_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# kx_package_library(<target> DESCRIPTION <text> HEADERS <header>...)
#
# Makes <target> part of the installed package. HEADERS are the library's
# public headers, relative to the current source directory; they install under
# include/kxsvg/ at their path in the source tree, where code includes them
# ("graphics/KxGdiPlusGraphics.h"). DESCRIPTION goes into the pkg-config
# module. Headers that only the library's own sources include are left out.
function(kx_package_library target)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "HEADERS" ${ARGN})
  if(NOT ARG_DESCRIPTION OR NOT ARG_HEADERS)
    message(FATAL_ERROR "kx_package_library(${target}) needs DESCRIPTION and HEADERS")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${ARG_HEADERS})
  # The headers are C++20: a consumer compiles them at that level at least.
  target_compile_features(${target} ${scope} cxx_std_20)
  set_target_properties(${target} PROPERTIES KX_PACKAGE_DESCRIPTION "${ARG_DESCRIPTION}")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  endif()
  set_property(GLOBAL APPEND PROPERTY KX_PACKAGE_TARGETS ${target})
endfunction()

# The pkg-config module of one library: Requires names the packaged libraries
# it links publicly; Libs and Cflags carry the target's interface link options
# and compile definitions meant for installed consumers (KX_FMX for KxFMXSVG,
# the sanitizers in a KX_SANITIZE build); Cflags also the language level the
# headers need (-std=c++20).
function(kx_write_pkgconfig target all_targets out_dir)
  get_target_property(type ${target} TYPE)
  get_target_property(description ${target} KX_PACKAGE_DESCRIPTION)

  set(requires "")
  get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  foreach(dep IN LISTS deps)
    if(dep IN_LIST all_targets)
      list(APPEND requires ${dep})
    elseif(dep AND NOT dep MATCHES "^\\$<")
      message(FATAL_ERROR "${target} links ${dep} publicly; the pkg-config module cannot name it")
    endif()
  endforeach()
  list(JOIN requires " " requires)

  set(libs "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    set(libs "-L\${libdir} -l${target}")
  endif()
  get_target_property(options ${target} KX_PACKAGE_LINK_OPTIONS)
  if(options)
    list(JOIN options " " options)
    string(APPEND libs " ${options}")
  endif()

  set(cflags "-std=c++20 -I\${includedir}")
  get_target_property(defines ${target} KX_PACKAGE_DEFINITIONS)
  if(defines)
    foreach(define IN LISTS defines)
      string(APPEND cflags " -D${define}")
    endforeach()
  endif()

  # The prefix is found from the module's own place, so the tree can be
  # installed under any prefix (cmake --install --prefix) and moved.
  file(RELATIVE_PATH to_prefix "/prefix/${KX_INSTALL_PKGCONFIGDIR}" "/prefix")
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  file(WRITE ${out_dir}/${target}.pc
"prefix=\${pcfiledir}/${to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${KX_INSTALL_INCLUDEDIR}

Name: ${target}
Description: ${description}
Version: ${PROJECT_VERSION}
Requires: ${requires}
Libs: ${libs}
Cflags: ${cflags}
")
endfunction()

# kx_package_interface(<target> [DEFINITIONS <name>...] [LINK_OPTIONS <option>...])
#
# What consumers of the installed <target> must add that the in-tree
# consumers must not: compile definitions (KX_FMX for KxFMXSVG, whose in-tree
# consumers include both builds) and link options (the sanitizers). They go
# into the exported target and into the pkg-config module.
function(kx_package_interface target)
  cmake_parse_arguments(ARG "" "" "DEFINITIONS;LINK_OPTIONS" ${ARGN})
  foreach(define IN LISTS ARG_DEFINITIONS)
    target_compile_definitions(${target} INTERFACE $<INSTALL_INTERFACE:${define}>)
  endforeach()
  foreach(option IN LISTS ARG_LINK_OPTIONS)
    target_link_options(${target} INTERFACE $<INSTALL_INTERFACE:${option}>)
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY KX_PACKAGE_DEFINITIONS ${ARG_DEFINITIONS})
  set_property(TARGET ${target} APPEND PROPERTY KX_PACKAGE_LINK_OPTIONS ${ARG_LINK_OPTIONS})
endfunction()

# Installs every library declared with kx_package_library() and writes the
# package files. Call once, after every library has been defined.
function(kx_install_package)
  get_property(targets GLOBAL PROPERTY KX_PACKAGE_TARGETS)

  install(TARGETS ${targets}
    EXPORT KxSVGTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    FILE_SET HEADERS DESTINATION ${KX_INSTALL_INCLUDEDIR}
    INCLUDES DESTINATION ${KX_INSTALL_INCLUDEDIR})
  install(EXPORT KxSVGTargets NAMESPACE KxSVG:: DESTINATION ${KX_INSTALL_CMAKEDIR})

  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KxSVGConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/KxSVGConfig.cmake
    INSTALL_DESTINATION ${KX_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/KxSVGConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/package/KxSVGConfig.cmake
                ${PROJECT_BINARY_DIR}/package/KxSVGConfigVersion.cmake
          DESTINATION ${KX_INSTALL_CMAKEDIR})

  set(pc_dir ${PROJECT_BINARY_DIR}/package/pkgconfig)
  file(REMOVE_RECURSE ${pc_dir})
  foreach(target IN LISTS targets)
    kx_write_pkgconfig(${target} "${targets}" ${pc_dir})
    install(FILES ${pc_dir}/${target}.pc DESTINATION ${KX_INSTALL_PKGCONFIGDIR})
  endforeach()
endfunction()
