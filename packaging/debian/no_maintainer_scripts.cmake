# Run by CPack after it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS).
#
# CPack gives every package holding a shared library under /usr/lib a
# postinst and a postrm that run ldconfig, unless the package brings scripts
# of its own. libteku1 needs none: dpkg's ldconfig trigger (its triggers
# file) registers the library. And a package with a postrm is kept in dpkg's
# "config-files" state (rc) after `apt remove`, for the purge the script
# might want. So the scripts CPack wrote are taken out of the package again.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${deb}" NAME)
  if(NOT name MATCHES "^libteku[0-9]+_.*\\.deb$")
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb --raw-extract ${deb} failed")
  endif()
  file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${deb}"
    OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb --build ${deb} failed")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
