add_executable(run_tests ${CMAKE_CURRENT_LIST_DIR}/formatting_run_test.cpp)
target_link_libraries(run_tests PRIVATE zunvelo_run GTest::gtest_main)
gtest_discover_tests(run_tests)
