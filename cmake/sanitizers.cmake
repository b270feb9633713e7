# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build (preset "asan",
# `make sanitize`). Set for every target alike: code built without them would hide
# faults behind the calls it makes into instrumented code.

option(ZUNVELO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(ZUNVELO_SANITIZE)
  if(MSVC)
    add_compile_options(/fsanitize=address)
  else()
    # Undefined behaviour stops the test that hits it instead of printing and going on.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# ThreadSanitizer (preset "tsan", `make tsan`): data races and lock-order inversions in
# the classifier's workers, the batches and the window's intake. It cannot share a
# process with AddressSanitizer, so it has a build of its own.
option(ZUNVELO_TSAN "Build with ThreadSanitizer" OFF)

if(ZUNVELO_TSAN)
  if(ZUNVELO_SANITIZE OR ZUNVELO_FUZZ)
    message(FATAL_ERROR "ZUNVELO_TSAN cannot be combined with ZUNVELO_SANITIZE or ZUNVELO_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The fuzzing build instruments everything for libFuzzer's coverage, under the same
# sanitizers; only the fuzz targets link the fuzzer's own main().
if(ZUNVELO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZUNVELO_FUZZ needs clang (libFuzzer): configure with the \"asan\" preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
