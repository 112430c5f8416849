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
  # In a unity build a source is an included file, and GCC warns of every class of it that derives
  # from one in an anonymous namespace (each test fixture): noise, since the batch is one file.
  if(CMAKE_UNITY_BUILD)
    target_compile_options(${tgt} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(kavel_target_utf8 tgt)
  target_compile_options(${tgt} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# GoogleTest's header precompiled once for all test programs: parsing it costs every test source a
# few CPU-seconds, several hundred times over in a full build. The host is an empty program with the
# test programs' own settings (kavel_target), so its precompiled header fits them; a test program
# whose options differ in a way the compiler checks reads the header as text instead, as before.
function(kavel_test_pch_host)
  if(TARGET kavel_test_pch)
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/kavel_test_pch.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "int main() { return 0; }\n")
  endif()
  add_executable(kavel_test_pch EXCLUDE_FROM_ALL ${src})
  kavel_test_helper(kavel_test_pch)
  kavel_target(kavel_test_pch)
  kavel_test_optimize(kavel_test_pch)
  target_link_libraries(kavel_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(kavel_test_pch PRIVATE <gtest/gtest.h>)
endfunction()

# kavel_test_optimize(<target>): the optimisation of a test program's own sources, when
# KAVEL_TEST_OPTIMIZE names one (the scripts' builds use -O0). A test source is mostly GoogleTest's
# macro expansions and fixtures, which the optimiser spends most of a build's time on for no gain;
# the code under test is in the libraries and keeps the build type's optimisation. The precompiled
# header's host takes the same option, since the compiler refuses a header precompiled at another
# level.
function(kavel_test_optimize tgt)
  if(KAVEL_TEST_OPTIMIZE)
    target_compile_options(${tgt} PRIVATE ${KAVEL_TEST_OPTIMIZE})
  endif()
endfunction()

# kavel_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable registered with ctest.
function(kavel_add_test name)
  if(NOT KAVEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "WORKDIR" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  kavel_test_helper(${name})
  kavel_target(${name})
  kavel_test_optimize(${name})
  # `if (cond) EXPECT_...(a, b) << msg;` is the tests' common form; the macros expand to an if-else
  # of their own, which GCC takes for a dangling else.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-else>)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  kavel_test_pch_host()
  target_precompile_headers(${name} REUSE_FROM kavel_test_pch)
  if(NOT T_WORKDIR)
    set(T_WORKDIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # The source and build folders reach a test both ways: as compile definitions and, for the source
  # folder, in the environment (one variable only: gtest discovery splits a list of them).
  target_compile_definitions(${name} PRIVATE
    KAVEL_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KAVEL_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # A folder taken for its tools alone defines its suites (other targets name them) but registers none.
  if(KAVEL_WINDOW_TOOLS_ONLY)
    return()
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${T_WORKDIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KAVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# kavel_test_helper(<target>): a program that only tests run (a trivial module, a reference writer,
# a peer process); the set-up's kavel_programs leaves it out, as it leaves out the test programs.
function(kavel_test_helper tgt)
  set_property(GLOBAL APPEND PROPERTY KAVEL_TEST_PROGRAMS ${tgt})
endfunction()

# kavel_fuzz_target(<target>): a libFuzzer target (or an object library compiled into some) under
# the address and undefined-behaviour sanitizers. Every sanitizer report aborts the run, as a crash
# does, so that a fuzz run meeting undefined behaviour fails by its exit status and its input is
# kept; a report that only printed and ran on could pass unseen.
# A fuzz target's own sources compile in unity batches of 16. The fuzz tree's plain libraries stay one
# object per source: a target compiles the readers it drives itself, instrumented, and takes the rest
# from those libraries, so a library's batch would bring the linker a second copy of such a reader.
function(kavel_fuzz_target tgt)
  set(flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_compile_options(${tgt} PRIVATE ${flags})
  set_target_properties(${tgt} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  get_target_property(type ${tgt} TYPE)
  if(NOT type STREQUAL "OBJECT_LIBRARY")
    target_link_options(${tgt} PRIVATE ${flags})
  endif()
  if(type STREQUAL "EXECUTABLE")
    set_property(GLOBAL APPEND PROPERTY KAVEL_FUZZ_EXECUTABLES ${tgt})
  endif()
endfunction()

# kavel_fuzz_common_objects(): the object libraries several fuzz targets share, compiled once under
# the fuzzing sanitizers instead of once in every target that reads through them: kavel_fuzz_alib
# (the service library's sources) and kavel_fuzz_records (the record streams and the helpers they
# use). A target links them with $<TARGET_OBJECTS:...>.
function(kavel_fuzz_common_objects)
  if(TARGET kavel_fuzz_alib)
    return()
  endif()
  file(GLOB alib ${CMAKE_SOURCE_DIR}/analysislib/src/*.cpp)
  add_library(kavel_fuzz_alib OBJECT ${alib})
  set(L ${CMAKE_SOURCE_DIR}/kavellib)
  add_library(kavel_fuzz_records OBJECT
    ${L}/biostream.cpp ${L}/records.cpp ${L}/valuearray.cpp ${L}/kavelfunc.cpp ${L}/steelstr.cpp
    ${L}/sectionshape.cpp)
  foreach(t kavel_fuzz_alib kavel_fuzz_records)
    kavel_target_utf8(${t})
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/analysislib/include)
    kavel_fuzz_target(${t})
  endforeach()
endfunction()

# kavel_dialog_resources(<target> <script.rc> ...): the dialog layouts of a library, kept as data in
# resource scripts. cmake/dlgres.py turns each script into a source in the build tree that defines
# the `const DlgTemplate` objects; it compiles with the target's own settings (kavel_target: GBK
# literals). A fault in a script stops the build with the script's file:line.
function(kavel_dialog_resources tgt)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(gen ${CMAKE_SOURCE_DIR}/cmake/dlgres.py)
  foreach(rc ${ARGN})
    get_filename_component(abs ${rc} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    get_filename_component(stem ${rc} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/dlgres/${stem}_rc.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/dlgres
      COMMAND ${Python3_EXECUTABLE} ${gen} ${rel} ${out}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      DEPENDS ${abs} ${gen}
      COMMENT "Dialog script ${rel}" VERBATIM)
    target_sources(${tgt} PRIVATE ${out})
  endforeach()
endfunction()
