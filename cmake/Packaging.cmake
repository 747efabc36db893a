# Debian packages, built with "cpack -G DEB" in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr:
#   libvorlin0      the library and the standard tag libraries
#   libvorlin-dev   headers, the CMake package and the pkg-config file
#   vorlin-tools    the vorlin command, its manual page and bash completion
# The runtime package is named after the soname, which is the major version:
# a release that breaks the ABI raises it, so old and new can be installed
# side by side.
set(CPACK_PACKAGE_NAME vorlin)
set(CPACK_PACKAGE_VENDOR "The Vorlin developers")
set(CPACK_PACKAGE_CONTACT "Vorlin developers <vorlin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_COMPONENTS_ALL runtime dev tools)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/vorlin")

# Dependencies on shared libraries come from dpkg-shlibdeps; libVorlin
# itself is ours, in the runtime package, so it is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(vorlin_runtime_package "libvorlin${PROJECT_VERSION_MAJOR}")
set(vorlin_same_version "${vorlin_runtime_package} (= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "${vorlin_runtime_package}")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "Text templates for Qt 6 applications: the library and its standard tag libraries")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libvorlin-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${vorlin_same_version}, qt6-base-dev (>= 6.4)")
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "Text templates for Qt 6 applications: headers, CMake package and pkg-config file")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vorlin-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${vorlin_same_version}")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "Text templates for Qt 6 applications: the vorlin command to render and check templates")

include(CPack)
