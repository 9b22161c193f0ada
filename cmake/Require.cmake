# A missing library stops the configure with the Debian package that brings it, not a bare
# "could not find" deep in a target.
macro(emberfall_require_package name debian_package)
  find_package(${name} ${ARGN})
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${name} not found: install the Debian package ${debian_package} "
                        "(sudo apt-get install ${debian_package}, or run tools/install-deps.sh)")
  endif()
endmacro()

macro(emberfall_require_pkg_config prefix module debian_package)
  pkg_check_modules(${prefix} IMPORTED_TARGET ${module})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "${module} not found: install the Debian package ${debian_package} "
                        "(sudo apt-get install ${debian_package}, or run tools/install-deps.sh)")
  endif()
endmacro()
