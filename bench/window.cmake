# How long the window stands still while the preview works on a large text.
if(TARGET zunvelo_window)
  add_executable(preview_bench
    ${CMAKE_CURRENT_LIST_DIR}/preview_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paper_text.cpp
  )
  target_link_libraries(preview_bench PRIVATE zunvelo_window)
endif()
