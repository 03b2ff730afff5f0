# One static library per area, built from the .cpp files of the area's folder,
# and one GoogleTest executable per area from its tests/ folder.
#
#   vorn_area(<name> [QT] [DEPS <targets>...])
#   vorn_area_tests(<name> [QT] [DEPS <targets>...])
#
# Sources are globbed so a new file in a folder needs no edit here.

function(vorn_area name)
  cmake_parse_arguments(A "QT" "DIR" "DEPS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${A_DIR}/*.h)
  if(NOT srcs)
    # Headers only so far.
    add_library(vorn_${name} INTERFACE)
    target_include_directories(vorn_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(vorn_${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(vorn_${name} STATIC ${srcs} ${hdrs})
  target_include_directories(vorn_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(vorn_${name} PUBLIC ${A_DEPS})
  if(A_QT)
    set_target_properties(vorn_${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

function(vorn_area_tests name)
  cmake_parse_arguments(A "QT" "DIR" "DEPS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_link_libraries(${name}_tests PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    VORN_TEST_DATA_DIR="${A_DIR}/data"
    VORN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(A_QT)
    set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
  endif()
  gtest_discover_tests(${name}_tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# A pkg-config file for one of the client libraries, installed beside it: relative to
# its own folder, so that the installed tree may be moved. Its version is the library's
# own (the target's VERSION).
function(vorn_library_pkgconfig name description)
  get_target_property(version ${name} VERSION)
  if(NOT version)
    message(FATAL_ERROR "vorn_library_pkgconfig: ${name} has no VERSION")
  endif()
  set(PC_NAME ${name})
  set(PC_DESCRIPTION "${description}")
  set(PC_VERSION ${version})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vorn_library.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc DESTINATION lib/pkgconfig COMPONENT clients)
endfunction()

# A check that objects of a client library hold when threads share them: the library's
# interface files built with ThreadSanitizer over its uninstrumented archives, and a
# checker program, registered as a test that fails on a wrong answer or on any report.
#
#   vorn_thread_check(<test> CHECKER <source> LIBRARY <name> SOURCES <files>...
#                     [DEFINITIONS <defs>...] [INCLUDES <dirs>...] [DEPS <targets>...]
#                     [CHECKER_LIBS <targets>...])
function(vorn_thread_check test)
  cmake_parse_arguments(A "" "CHECKER;LIBRARY" "SOURCES;DEFINITIONS;INCLUDES;DEPS;CHECKER_LIBS" ${ARGN})
  add_library(${A_LIBRARY} SHARED ${A_SOURCES})
  target_compile_definitions(${A_LIBRARY} PRIVATE ${A_DEFINITIONS})
  target_include_directories(${A_LIBRARY} PRIVATE ${A_INCLUDES})
  target_link_libraries(${A_LIBRARY} PRIVATE ${A_DEPS})
  target_compile_options(${A_LIBRARY} PRIVATE -fsanitize=thread)
  target_link_options(${A_LIBRARY} PRIVATE -fsanitize=thread "LINKER:--exclude-libs,ALL" "LINKER:-Bsymbolic")
  set_target_properties(${A_LIBRARY} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  add_executable(${test} ${A_CHECKER})
  target_include_directories(${test} PRIVATE ${A_INCLUDES} ${PROJECT_SOURCE_DIR})
  # (GCC 12 sees overlapping copies in std::string under the sanitizer that cannot occur.)
  target_compile_options(${test} PRIVATE -fsanitize=thread $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  target_link_options(${test} PRIVATE -fsanitize=thread)
  target_link_libraries(${test} PRIVATE ${A_LIBRARY} ${A_CHECKER_LIBS} Threads::Threads)
  add_test(NAME ${test} COMMAND ${test})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66")
endfunction()
