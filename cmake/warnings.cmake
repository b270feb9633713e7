# Compiler warnings for our own code: one INTERFACE target, linked PRIVATE into every
# library and program of the tree by zunvelo_link_warnings() at the end of the top
# CMakeLists.txt, so that a target added anywhere gets them without being listed.
# Qt's and the other libraries' headers come in as system headers and stay quiet;
# the moc and uic output is compiled with the same set (it builds clean).

option(ZUNVELO_WERROR "Treat compiler warnings as errors" OFF)

add_library(zunvelo_warnings INTERFACE)

set(_zunvelo_gcc_like "$<CXX_COMPILER_ID:GNU,Clang,AppleClang>")
set(_zunvelo_gcc "$<CXX_COMPILER_ID:GNU>")
set(_zunvelo_msvc "$<CXX_COMPILER_ID:MSVC>")

target_compile_options(zunvelo_warnings INTERFACE
  $<${_zunvelo_gcc_like}:
    -Wall -Wextra -Wpedantic
    -Wshadow
    -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough
    -Wold-style-cast -Wcast-align -Wcast-qual
    -Wformat=2
    -Wmissing-declarations>
  $<${_zunvelo_gcc}:-Wduplicated-cond -Wduplicated-branches -Wlogical-op>
  # GCC before 13 reports std::basic_string copies it has inlined as overlapping memcpy
  # calls (a known false positive at -O2), and -Werror would turn that into a failure.
  $<$<AND:${_zunvelo_gcc},$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
  $<${_zunvelo_msvc}:/W4 /permissive->
)

if(ZUNVELO_WERROR)
  target_compile_options(zunvelo_warnings INTERFACE
    $<${_zunvelo_gcc_like}:-Werror>
    $<${_zunvelo_msvc}:/WX>)
endif()

# The libraries and programs defined in `dir` and the folders below it.
function(_zunvelo_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _zunvelo_targets_below(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Links zunvelo_warnings into every compiled target of the project. Utility targets
# (autogen, format) and INTERFACE libraries compile nothing and are left out.
function(zunvelo_link_warnings)
  _zunvelo_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_link_libraries(${target} PRIVATE zunvelo_warnings)
    endif()
  endforeach()
endfunction()
