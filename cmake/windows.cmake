# What a Windows build (mingw-w64, cmake/x86_64-w64-mingw32.cmake) adds to
# the others: <windows.h> without its min and max macros, the Windows 7
# interface (GetFinalPathNameByHandleW), and teku.dll exporting the C
# interface alone.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

# teku.dll exports the functions of include/teku/teku_c.h, each one the
# header declares with TEKU_C_API, through a module-definition file written
# from the header; C++ across compilers is not promised, so nothing of the
# C++ interface is exported. Beside the DLL: libteku.dll.a, MinGW's import
# library, and teku.lib, one that MSVC's linker takes (dlltool from the
# same .def).
function(teku_windows_dll target)
  file(STRINGS ${CMAKE_SOURCE_DIR}/include/teku/teku_c.h declarations REGEX "^TEKU_C_API ")
  set(def "LIBRARY teku.dll\nEXPORTS\n")
  foreach(line ${declarations})
    if(line MATCHES "([a-z_0-9]+)\\(")
      string(APPEND def "  ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/teku.def.new "${def}")
  configure_file(${CMAKE_BINARY_DIR}/teku.def.new ${CMAKE_BINARY_DIR}/teku.def COPYONLY)
  set_target_properties(${target} PROPERTIES PREFIX "" RUNTIME_OUTPUT_NAME teku ARCHIVE_OUTPUT_NAME teku
    IMPORT_PREFIX lib IMPORT_SUFFIX .dll.a)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/teku.def)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  find_program(TEKU_DLLTOOL NAMES x86_64-w64-mingw32-dlltool dlltool REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${TEKU_DLLTOOL} -m i386:x86-64 -d ${CMAKE_BINARY_DIR}/teku.def -D teku.dll
            -l ${CMAKE_BINARY_DIR}/teku.lib
    VERBATIM)
endfunction()

# The zip and the MSI a Windows user installs (packaging/windows/), made
# with every build where zip, groff, wixl and msibuild are found.
function(teku_windows_packages)
  find_program(TEKU_ZIP zip)
  find_program(TEKU_WIXL wixl)
  find_program(TEKU_MSIBUILD msibuild)
  find_program(TEKU_GROFF groff)
  if(NOT TEKU_ZIP OR NOT TEKU_WIXL OR NOT TEKU_MSIBUILD OR NOT TEKU_GROFF)
    message(STATUS "zip, groff, wixl or msibuild not found: no Windows packages")
    return()
  endif()
  set(name teku-${PROJECT_VERSION}-windows-x86_64)
  set(zip ${CMAKE_BINARY_DIR}/${name}.zip)
  set(msi ${CMAKE_BINARY_DIR}/${name}.msi)
  file(GLOB examples ${CMAKE_SOURCE_DIR}/examples/*)
  add_custom_command(OUTPUT ${zip} ${msi}
    COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/windows/package.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
            ${PROJECT_VERSION} > /dev/null
    DEPENDS teku teku_shared ${CMAKE_SOURCE_DIR}/packaging/windows/package.sh
            ${CMAKE_SOURCE_DIR}/packaging/windows/wxs.py ${CMAKE_SOURCE_DIR}/README.md
            ${CMAKE_SOURCE_DIR}/README.ja.md ${CMAKE_SOURCE_DIR}/doc/teku.1 ${CMAKE_SOURCE_DIR}/doc/teku.ja.1
            ${CMAKE_SOURCE_DIR}/examples/c/evaluate.c ${examples}
    VERBATIM)
  add_custom_target(teku_windows_packages ALL DEPENDS ${zip} ${msi})
  set(TEKU_WINDOWS_ZIP ${zip} PARENT_SCOPE)
  set(TEKU_WINDOWS_MSI ${msi} PARENT_SCOPE)
endfunction()
