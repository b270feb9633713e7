# Decoder speed: whole-file decoding in 932, 65001 and 1200, and detection on a window.
add_executable(decode_bench ${CMAKE_CURRENT_LIST_DIR}/decode_bench.cpp)
target_link_libraries(decode_bench PRIVATE zunvelo_decode benchmark::benchmark benchmark::benchmark_main)

# Recognition accuracy over windows of real text (bench/detection-eval.sh).
add_executable(detection_eval ${CMAKE_CURRENT_LIST_DIR}/detection_eval.cpp)
target_link_libraries(detection_eval PRIVATE zunvelo_decode ICU::uc)
