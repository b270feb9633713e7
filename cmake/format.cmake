# `cmake --build <dir> --target format` (`make format`): clang-format, with the
# .clang-format at the top of the tree, over every .h and .cpp under src/, tests/ and
# bench/. The files are listed when the target runs, so new ones need no reconfigure.
# The target format-check (`make format-check`, run by .ci/run) changes nothing and fails
# when a file is not formatted.

find_program(ZUNVELO_CLANG_FORMAT NAMES clang-format clang-format-14 clang-format-15
             DOC "clang-format used by the format target")

if(ZUNVELO_CLANG_FORMAT)
  add_custom_target(format
    COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${ZUNVELO_CLANG_FORMAT}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/run_clang_format.cmake
    COMMENT "clang-format over src/, tests/ and bench/"
    VERBATIM)
  add_custom_target(format-check
    COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${ZUNVELO_CLANG_FORMAT}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DCHECK=ON
            -P ${PROJECT_SOURCE_DIR}/cmake/run_clang_format.cmake
    COMMENT "clang-format check of src/, tests/ and bench/"
    VERBATIM)
else()
  # Kept as a target that fails, so that `make format` says what is missing.
  foreach(name format format-check)
    add_custom_target(${name}
      COMMAND ${CMAKE_COMMAND} -E echo "${name}: clang-format not found (apt-get install clang-format)"
      COMMAND ${CMAKE_COMMAND} -E false
      VERBATIM)
  endforeach()
endif()
