# Shared build settings and the helpers that turn a folder into a library or a test program.

add_library(pf_options INTERFACE)
target_compile_options(pf_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(PF_WERROR)
  target_compile_options(pf_options INTERFACE -Werror)
endif()
if(PF_SANITIZE)
  target_compile_options(pf_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pf_options INTERFACE -fsanitize=address,undefined)
endif()
if(PF_FUZZ)
  # Coverage for the fuzzer in every module; only the fuzz programs link its main. Clang 14 can't
  # emit the function-type check of UBSan together with coverage in coroutines, so that one is off.
  target_compile_options(pf_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

# In the sanitizer build every program would otherwise carry its own copy of the whole game and its
# debug information (some 300 MB each, 60-odd programs): there the modules go into one shared
# library that every program links instead. The release build links them statically.
option(PF_SHARED_MODULES "Link programs against one shared library of every module" OFF)

# pf_module(<target> <folder> [DEPS ...]): an object library of every .cpp in the folder. Never a
# static archive: types register themselves from static initialisers, which an archive would let
# the linker drop.
function(pf_module target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(sources)
    add_library(${target} OBJECT ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC pf_options ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE pf_options ${ARG_DEPS})
  endif()
  pf_register_module(${target})
endfunction()

# pf_test(<target> <folder> [DEPS ...]): one GoogleTest program of every .cpp in the folder.
function(pf_test target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE pf_options pf_test_support ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  pf_link_modules(${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endfunction()

# Types register themselves from static initialisers, so no module may be dropped by the linker:
# modules are object libraries, and pf_link_modules(<exe>) links every module declared so far
# directly (only direct links bring an object library's files into a program).
function(pf_register_module target)
  get_target_property(type ${target} TYPE)
  if(PF_SHARED_MODULES AND type STREQUAL "OBJECT_LIBRARY")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  set_property(GLOBAL APPEND PROPERTY PF_MODULES ${target})
endfunction()

function(pf_link_modules exe)
  get_property(modules GLOBAL PROPERTY PF_MODULES)
  if(NOT PF_SHARED_MODULES)
    target_link_libraries(${exe} PRIVATE ${modules})
    return()
  endif()
  if(NOT TARGET pf_modules)
    # Made at the first program; every module is linked into it once configuring ends, so one
    # declared after that program is still in.
    add_library(pf_modules SHARED)
    set_target_properties(pf_modules PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL pf_link_shared_modules)
  endif()
  # --no-as-needed: a program that names nothing of the library still needs its registrations.
  target_link_options(${exe} PRIVATE -Wl,--no-as-needed)
  target_link_libraries(${exe} PRIVATE pf_modules)
endfunction()

function(pf_link_shared_modules)
  get_property(modules GLOBAL PROPERTY PF_MODULES)
  target_link_libraries(pf_modules PUBLIC ${modules})
endfunction()
