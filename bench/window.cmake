# How the window answers while it formats a large file (bench/window-bench.sh).
add_executable(window_responsiveness ${CMAKE_CURRENT_LIST_DIR}/window_responsiveness.cpp)
target_link_libraries(window_responsiveness PRIVATE zunvelo_window)
