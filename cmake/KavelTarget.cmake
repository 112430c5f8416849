# kavel_target(<target>): the compile settings every target of the system shares.
# Narrow string literals are GBK in the programs (the system's own Chinese texts are GBK on disk
# and in memory); sources are UTF-8. Targets that talk to the Qt backend call
# kavel_target_utf8() instead, since Qt expects UTF-8 literals.
# clang builds only the libFuzzer targets and knows no execution charset but UTF-8, so there the
# literals stay UTF-8: the readers under test never depend on the bytes of the messages.
function(kavel_target tgt)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    kavel_target_utf8(${tgt})
    return()
  endif()
  target_compile_options(${tgt} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8 -fexec-charset=GBK>
    $<$<COMPILE_LANGUAGE:C>:-finput-charset=UTF-8 -fexec-charset=GBK>
    -Wall -Wextra -Wno-unused-parameter)
endfunction()

function(kavel_target_utf8 tgt)
  target_compile_options(${tgt} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# kavel_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable registered with ctest.
function(kavel_add_test name)
  if(NOT KAVEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "WORKDIR" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  kavel_target(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(NOT T_WORKDIR)
    set(T_WORKDIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # The source and build folders reach a test both ways: as compile definitions and, for the source
  # folder, in the environment (one variable only: gtest discovery splits a list of them).
  target_compile_definitions(${name} PRIVATE
    KAVEL_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KAVEL_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${T_WORKDIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KAVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# kavel_fuzz_target(<target>): a libFuzzer target (or an object library compiled into some) under
# the address and undefined-behaviour sanitizers. Every sanitizer report aborts the run, as a crash
# does, so that a fuzz run meeting undefined behaviour fails by its exit status and its input is
# kept; a report that only printed and ran on could pass unseen.
function(kavel_fuzz_target tgt)
  set(flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_compile_options(${tgt} PRIVATE ${flags})
  get_target_property(type ${tgt} TYPE)
  if(NOT type STREQUAL "OBJECT_LIBRARY")
    target_link_options(${tgt} PRIVATE ${flags})
  endif()
  if(type STREQUAL "EXECUTABLE")
    set_property(GLOBAL APPEND PROPERTY KAVEL_FUZZ_EXECUTABLES ${tgt})
  endif()
endfunction()
