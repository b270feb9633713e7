# How long the window stands still while the preview works on a large text.
if(TARGET zunvelo_window)
  add_executable(preview_bench
    ${CMAKE_CURRENT_LIST_DIR}/preview_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paper_text.cpp
  )
  target_link_libraries(preview_bench PRIVATE zunvelo_window)
  # Whether the preview keeps up with typing, and the window's memory (bench/preview-bench.sh).
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(preview_typing
    ${CMAKE_CURRENT_LIST_DIR}/preview_typing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paper_text.cpp
  )
  target_link_libraries(preview_typing PRIVATE zunvelo_window Qt6::Test)
  # How the window answers while it formats a large file (bench/window-bench.sh).
  add_executable(window_responsiveness ${CMAKE_CURRENT_LIST_DIR}/window_responsiveness.cpp)
  target_link_libraries(window_responsiveness PRIVATE zunvelo_window)
  # How soon Cancel ends the intake of a large text or a hostile PDF (bench/window-cancel.sh).
  add_executable(window_cancel ${CMAKE_CURRENT_LIST_DIR}/window_cancel.cpp)
  target_link_libraries(window_cancel PRIVATE zunvelo_window)
endif()
