# Installs the desktop game: binary, menu entry in the seven languages, and an icon made by the build.
if(CUBETRIO_DESKTOP AND NOT EMSCRIPTEN)
  add_executable(cubetrio_icon ${CMAKE_CURRENT_SOURCE_DIR}/cmake/make_icon.cpp)
  target_link_libraries(cubetrio_icon PRIVATE ctgame)
  set(CUBETRIO_ICON ${CMAKE_CURRENT_BINARY_DIR}/cubetrio.png)
  add_custom_command(OUTPUT ${CUBETRIO_ICON}
    COMMAND cubetrio_icon ${CUBETRIO_ICON}
    DEPENDS cubetrio_icon
    COMMENT "Drawing the application icon")
  add_custom_target(cubetrio_icon_png ALL DEPENDS ${CUBETRIO_ICON})

  set(CUBETRIO_EXEC cubetrio)
  set(CUBETRIO_DESKTOP_FILE ${CMAKE_CURRENT_BINARY_DIR}/cubetrio.desktop)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/cubetrio.desktop.in ${CUBETRIO_DESKTOP_FILE} @ONLY)

  install(FILES ${CUBETRIO_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CUBETRIO_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(CUBETRIO_TESTS AND DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop_entry_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${CUBETRIO_DESKTOP_FILE})
    set_tests_properties(desktop_entry_valid PROPERTIES LABELS install)
  endif()
endif()
