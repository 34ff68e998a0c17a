# Desktop tests: the window back ends in-process and the real binary end to end, under Xvfb.
if(TARGET ctdesktop)
  find_program(XVFB_RUN xvfb-run)
  file(GLOB DESKTOP_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/*.cpp)
  list(FILTER DESKTOP_TEST_SRC EXCLUDE REGEX "empty_gles_window\\.cpp$")
  add_executable(desktop_tests ${DESKTOP_TEST_SRC} ${CMAKE_CURRENT_SOURCE_DIR}/sandbox/demo_scene.cpp)
  target_include_directories(desktop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(desktop_tests PRIVATE ctdesktop ctgame GTest::gtest_main)
  target_compile_definitions(desktop_tests PRIVATE CUBETRIO_BINARY="$<TARGET_FILE:cubetrio>"
                                                   CUBETRIO_SANDBOX="$<TARGET_FILE:cubetrio_sandbox>")
  add_dependencies(desktop_tests cubetrio cubetrio_sandbox)

  # A window that only clears: the yardstick for the game's memory use.
  add_executable(empty_gles_window ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/empty_gles_window.cpp)
  target_link_libraries(empty_gles_window PRIVATE glfw GLESv2)

  if(XVFB_RUN)
    set(XVFB_COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24")
    add_test(NAME desktop_backends COMMAND ${XVFB_COMMAND} $<TARGET_FILE:desktop_tests> --gtest_filter=-EndToEnd*:Road*)
    add_test(NAME desktop_end_to_end COMMAND ${XVFB_COMMAND} $<TARGET_FILE:desktop_tests> --gtest_filter=EndToEnd*:Road*)
    set_tests_properties(desktop_backends desktop_end_to_end PROPERTIES LABELS e2e TIMEOUT 180
      ENVIRONMENT "CUBETRIO_E2E_OUT=${CMAKE_CURRENT_BINARY_DIR}/e2e")
  else()
    message(STATUS "xvfb-run not found: the desktop tests are built but not registered")
  endif()

  # The level report's options, CSV and rates on a small run of the real game (headless; plots with gnuplot).
  find_program(GNUPLOT gnuplot)
  if(GNUPLOT)
    add_test(NAME level_report_script
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/level_report_test.sh $<TARGET_FILE:cubetrio>)
    set_tests_properties(level_report_script PROPERTIES LABELS e2e TIMEOUT 180)
  endif()
endif()

# The browser build: its input mapping natively and the page end to end in Chromium.
include(${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/web/web.cmake OPTIONAL)
