# Helpers that give every Peekwell target the same warnings, sanitizers and
# include root, and keep plain libraries free of Qt.

set(PEEKWELL_SRC_ROOT "${CMAKE_SOURCE_DIR}/src")

function(peekwell_common target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(PEEKWELL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(PEEKWELL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${PEEKWELL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${PEEKWELL_SANITIZE})
  endif()
endfunction()

# peekwell_core_library(name SOURCES ... [LIBS ...])
# A plain C++20 library: it links no Qt, so it cannot include a Qt header.
function(peekwell_core_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC "${PEEKWELL_SRC_ROOT}")
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF POSITION_INDEPENDENT_CODE ON)
  peekwell_common(${name})
endfunction()

# peekwell_qt_library(name SOURCES ... [LIBS ...])
function(peekwell_qt_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC "${PEEKWELL_SRC_ROOT}")
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${A_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  peekwell_common(${name})
endfunction()

# peekwell_test(name SOURCES ... LIBS ... [GUI])
# Plain tests carry the label "core"; GUI tests the label "gui" and get a
# main that runs them on the offscreen platform (tests/support).
function(peekwell_test name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  peekwell_common(${name})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE PEEKWELL_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  if(A_GUI)
    target_link_libraries(${name} PRIVATE ${A_LIBS} Qt6::Test peekwell_gui_test_main GTest::gtest)
    set(labels gui)
  else()
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
    set(labels core)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}")
endfunction()

# peekwell_app_dir_from_bin(<var>)
# Sets <var> to the program folder's path relative to the installed
# executable's folder (e.g. "../lib/peekwell"), so the program finds it from
# wherever the prefix was moved to.
function(peekwell_app_dir_from_bin var)
  set(bindir "${CMAKE_INSTALL_BINDIR}")
  set(appdir "${PEEKWELL_INSTALL_APPDIR}")
  foreach(d bindir appdir)
    if(NOT IS_ABSOLUTE "${${d}}")
      set(${d} "/prefix/${${d}}")
    endif()
  endforeach()
  file(RELATIVE_PATH rel "${bindir}" "${appdir}")
  set(${var} "${rel}" PARENT_SCOPE)
endfunction()

# peekwell_install_appdir(TARGET <target> [SUBDIR <folder>])
# Puts an executable, shared library or module into the program folder:
# in the build tree it is built into ${PEEKWELL_APP_DIR}[/<folder>] (beside
# the peekwell executable, where a build-tree run finds it), and
# `cmake --install` copies it to ${PEEKWELL_INSTALL_APPDIR}[/<folder>].
# Examples: a decoder helper (TARGET peekwell-imgdecode), the media library
# (TARGET mediaplr), a shipped Lister plugin (TARGET csvview SUBDIR plugins).
function(peekwell_install_appdir)
  cmake_parse_arguments(A "" "TARGET;SUBDIR" "" ${ARGN})
  if(NOT A_TARGET)
    message(FATAL_ERROR "peekwell_install_appdir: TARGET is required")
  endif()
  set(build_dir "${PEEKWELL_APP_DIR}")
  set(install_dir "${PEEKWELL_INSTALL_APPDIR}")
  if(A_SUBDIR)
    string(APPEND build_dir "/${A_SUBDIR}")
    string(APPEND install_dir "/${A_SUBDIR}")
  endif()
  set_target_properties(${A_TARGET} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${build_dir}"
    LIBRARY_OUTPUT_DIRECTORY "${build_dir}")
  install(TARGETS ${A_TARGET}
    RUNTIME DESTINATION "${install_dir}"
    LIBRARY DESTINATION "${install_dir}")
endfunction()

# peekwell_install_appdir_files(FILES <file>... [SUBDIR <folder>])
# Installs data files (not built targets) into the program folder, e.g. a
# plugin's own settings file shipped beside it.
function(peekwell_install_appdir_files)
  cmake_parse_arguments(A "" "SUBDIR" "FILES" ${ARGN})
  set(install_dir "${PEEKWELL_INSTALL_APPDIR}")
  if(A_SUBDIR)
    string(APPEND install_dir "/${A_SUBDIR}")
  endif()
  install(FILES ${A_FILES} DESTINATION "${install_dir}")
endfunction()
