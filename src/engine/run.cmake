# The formatting run puts the engine and the decoder together.
add_library(zunvelo_run STATIC ${PROJECT_SOURCE_DIR}/src/engine/formatting_run.cpp)
target_include_directories(zunvelo_run PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(zunvelo_run PUBLIC zunvelo_engine zunvelo_decode)
