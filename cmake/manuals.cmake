# Manual pages: zunvelo-cli(1) made by help2man from the tool's --help, zunvelo(1) from
# its template. Both are installed compressed, as Debian keeps manual pages.
if(UNIX)
  option(ZUNVELO_MANUALS "Make and install the manual pages (needs help2man)" ON)
else()
  set(ZUNVELO_MANUALS OFF)
endif()
if(ZUNVELO_MANUALS)
  find_program(HELP2MAN help2man REQUIRED)
  find_program(GZIP gzip REQUIRED)
endif()

# Compresses `page` (section 1) at build time and installs the result.
function(zunvelo_install_manual name page)
  set(compressed ${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${GZIP} -9 -n -k -f ${page}
    DEPENDS ${page})
  add_custom_target(${name}-manual ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
