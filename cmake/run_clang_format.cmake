# Script behind the format and format-check targets:
#   cmake -DCLANG_FORMAT=<program> -DSOURCE_DIR=<tree> [-DCHECK=ON] -P run_clang_format.cmake
# CHECK=ON changes nothing and fails on the first file that is not formatted, naming it.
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

if(CHECK)
  set(action --dry-run -Werror)
  set(name format-check)
else()
  set(action -i)
  set(name format)
endif()
execute_process(COMMAND ${CLANG_FORMAT} ${action} --style=file ${files}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  if(CHECK)
    message(FATAL_ERROR "${name}: files above are not clang-format clean (make format fixes them)")
  endif()
  message(FATAL_ERROR "${name}: clang-format failed (${status})")
endif()
message(STATUS "${name}: ${count} files")
