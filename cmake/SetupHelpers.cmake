# Precompiled headers: the Qt and standard headers that most units include, parsed once per
# target instead of once per unit. The layer libraries and the test programs are built with
# different options (position-independent code, the test framework), so the libraries share
# one set and the test programs another. Project headers stay out: a change to one of them
# must not rebuild every unit through the precompiled header.
set(SETUP_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <string> <vector>
    <QAction> <QApplication> <QComboBox> <QEvent> <QImage> <QLabel> <QMainWindow> <QMenu>
    <QMenuBar> <QObject> <QPainter> <QPointer> <QPushButton> <QString> <QTimer> <QWidget>)
set(SETUP_TEST_PCH_HEADERS ${SETUP_PCH_HEADERS} <gtest/gtest.h> <QTest>)
option(SETUP_PCH "Precompile the Qt and standard headers" ON)
set(SETUP_SHARED_LAYERS platform driver setupctrls)

# One library per layer folder: every .cpp in the folder and its subsystem folders belongs to it, so adding a
# component is adding its file pair.
function(setup_add_layer name alias)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${_sources})
  add_library(${alias} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${SETUP_EXPORT_HEADER_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  # The layers of the shared component set are built alike (position-independent, the same
  # definitions) and share the first one's precompiled headers; the program's layer has options
  # of its own and its own headers.
  # A layer on Qt Core alone (the serial ports) has no widget headers to precompile.
  if(SETUP_PCH AND NOT ARGN STREQUAL "Qt6::Core")
    if(name IN_LIST SETUP_SHARED_LAYERS AND TARGET platform AND NOT name STREQUAL "platform")
      target_precompile_headers(${name} REUSE_FROM platform)
    else()
      target_precompile_headers(${name} PRIVATE ${SETUP_PCH_HEADERS})
    endif()
  endif()
endfunction()

# The test options every test gets: QT_QPA_PLATFORM is offscreen unless the test says otherwise,
# and remembered state goes to a configuration folder of the test's own, never the user's.
function(_setup_test_properties name timeout env labels)
  if(NOT timeout)
    set(timeout 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name};${env}")
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
endfunction()

# A test program: the shared support, the framework and the whole program's library. Every test
# program is built with the same options and takes its precompiled headers from one small
# target of those options, so that building one program never waits for another.
function(_setup_add_test_program program)
  add_executable(${program} ${ARGN} ${CMAKE_SOURCE_DIR}/tests/support/test_support.cpp
                            ${CMAKE_SOURCE_DIR}/tests/support/driver_path.cpp)
  target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${program} PRIVATE setup::app GTest::gtest GTest::gtest_main Qt6::Test)
  if(SETUP_PCH)
    # One set per folder, made with the options of the folder's programs: clang refuses a
    # precompiled header made with other definitions.
    file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "setup_test_pch_${_folder}" _pch)
    if(NOT TARGET ${_pch})
      set(_unit ${CMAKE_CURRENT_BINARY_DIR}/${_pch}.cpp)
      file(CONFIGURE OUTPUT ${_unit} CONTENT "// The test programs' precompiled headers, made with their options.\n")
      add_library(${_pch} OBJECT ${_unit})
      target_link_libraries(${_pch} PRIVATE setup::app GTest::gtest Qt6::Test)
      target_precompile_headers(${_pch} PRIVATE ${SETUP_TEST_PCH_HEADERS})
    endif()
    target_precompile_headers(${program} REUSE_FROM ${_pch})
  endif()
endfunction()

# Registers one test executable of its own; LIBS are linked besides the program's library.
function(setup_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  list(FILTER T_SOURCES EXCLUDE REGEX "/support/test_support\\.cpp$")
  _setup_add_test_program(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  _setup_test_properties(${name} "${T_TIMEOUT}" "${T_ENV}" "${T_LABELS}")
  set_property(GLOBAL PROPERTY SETUP_TEST_PROGRAM_${name} ${name})
endfunction()

# The test suites a file declares.
function(_setup_test_file_suites source out)
  file(READ ${source} _text)
  string(REGEX MATCHALL "(TEST|TEST_F|TEST_P|TYPED_TEST)\\([ \t\r\n]*[A-Za-z0-9_]+" _decls "${_text}")
  set(_suites)
  foreach(_decl ${_decls})
    string(REGEX REPLACE ".*\\([ \t\r\n]*" "" _suite "${_decl}")
    list(APPEND _suites ${_suite})
  endforeach()
  list(REMOVE_DUPLICATES _suites)
  set(${out} ${_suites} PARENT_SCOPE)
endfunction()

# Test files that share one program: it is compiled and linked once for all of them, and each
# file stays a test of its own, named after the file, that runs only the suites the file
# declares ("Suite.*", "*/Suite.*" for the instances of parameterised ones and "Suite/*" for
# those of typed ones). A suite declared by two files of one program is refused, as it would
# run in both tests.
function(setup_add_test_files program)
  cmake_parse_arguments(T "" "TIMEOUT" "FILES;ENV;LABELS" ${ARGN})
  _setup_add_test_program(${program} ${T_FILES})
  set(_taken)
  foreach(_src ${T_FILES})
    get_filename_component(_name ${_src} NAME_WE)
    _setup_test_file_suites(${_src} _suites)
    # A filter that selects nothing passes without running a test.
    if(NOT _suites)
      message(FATAL_ERROR "${_src}: no test suite found for ${program}")
    endif()
    set(_patterns)
    foreach(_suite ${_suites})
      if(_suite IN_LIST _taken)
        message(FATAL_ERROR "${_src}: the suite ${_suite} is declared by another test of ${program} too; "
                            "name it after this file's component")
      endif()
      list(APPEND _taken ${_suite})
      # A typed suite's tests are named "Suite/Type.Test".
      list(APPEND _patterns "${_suite}.*" "*/${_suite}.*" "${_suite}/*")
    endforeach()
    list(JOIN _patterns ":" _filter)
    add_test(NAME ${_name} COMMAND ${program} --gtest_filter=${_filter})
    _setup_test_properties(${_name} "${T_TIMEOUT}" "${T_ENV}" "${T_LABELS}")
    set_property(GLOBAL PROPERTY SETUP_TEST_PROGRAM_${_name} ${program})
  endforeach()
endfunction()

# The program that holds the named test.
function(setup_test_program name out)
  get_property(_program GLOBAL PROPERTY SETUP_TEST_PROGRAM_${name})
  set(${out} ${_program} PARENT_SCOPE)
endfunction()
