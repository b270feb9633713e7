# Script behind the format target: cmake -DCLANG_FORMAT=<program> -DSOURCE_DIR=<tree> -P
foreach(var CLANG_FORMAT SOURCE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_clang_format.cmake needs -D${var}=...")
  endif()
endforeach()

set(patterns)
foreach(dir src tests bench)
  list(APPEND patterns ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false ${patterns})
list(SORT files)
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "format: no sources under ${SOURCE_DIR}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} -i --style=file ${files}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "format: clang-format failed (${status})")
endif()
message(STATUS "format: ${count} files")
