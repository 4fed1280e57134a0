# One library per layer folder: every .cpp in the folder belongs to it, so adding a
# component is adding its file pair.
function(setup_add_layer name alias)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${_sources})
  add_library(${alias} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${SETUP_EXPORT_HEADER_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# Registers one test executable; QT_QPA_PLATFORM is offscreen unless the test says otherwise, and
# remembered state goes to a configuration folder of the test's own, never the user's.
function(setup_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE setup::app GTest::gtest GTest::gtest_main Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name};${T_ENV}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
