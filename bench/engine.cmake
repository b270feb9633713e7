# Speed of the engine on generated paper-like text (and its peak memory with --peak-memory).
add_executable(engine_bench
  ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paper_text.cpp
)
target_link_libraries(engine_bench PRIVATE zunvelo_engine benchmark::benchmark)
