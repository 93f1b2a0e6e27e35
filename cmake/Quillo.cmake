# Helpers shared by every module folder.

# The sanitizers of the fuzz build (fuzz/) and of QUILLO_SANITIZE. float-cast-overflow is named
# although clang's undefined group holds it: a float too large for the integer it is cast to is the
# fault hostile numbers provoke, and GCC's group lacks it. No recovery: the first finding ends the
# program, so a test or fuzz run cannot pass over it.
set(QUILLO_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow
  -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)

# Adds FOLDER (relative to the current source dir) when it has a CMakeLists.txt, then each of its
# immediate subfolders that has one, in name order.
function(quillo_add_module_dirs folder)
  set(base ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  if(EXISTS ${base}/CMakeLists.txt)
    add_subdirectory(${base})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${base} ${base}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${base}/${child} AND EXISTS ${base}/${child}/CMakeLists.txt)
      add_subdirectory(${base}/${child})
    endif()
  endforeach()
endfunction()

# Every folder below the current one that has a CMakeLists.txt, in path order, nested ones included.
function(quillo_add_subdirs)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir ${list_file} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

function(quillo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(QUILLO_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# quillo_module(NAME [DEPS ...] [PRIVATE_DEPS ...] [EXCLUDE file.cpp ...])
# A static library of every .cpp in the current folder and its detail/ folder (the module's private
# parts), aliased quillo::NAME. EXCLUDE leaves out sources of another platform's backend.
function(quillo_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.h)
  if(NOT sources)
    # Header-only so far.
    add_library(quillo_${name} INTERFACE)
    add_library(quillo::${name} ALIAS quillo_${name})
    target_include_directories(quillo_${name} INTERFACE $<BUILD_INTERFACE:${QUILLO_ROOT}>)
    target_compile_features(quillo_${name} INTERFACE cxx_std_20)
    target_link_libraries(quillo_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(quillo_${name} STATIC ${sources} ${headers})
  add_library(quillo::${name} ALIAS quillo_${name})
  target_include_directories(quillo_${name} PUBLIC $<BUILD_INTERFACE:${QUILLO_ROOT}>)
  target_compile_features(quillo_${name} PUBLIC cxx_std_20)
  set_target_properties(quillo_${name} PROPERTIES CXX_EXTENSIONS OFF POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(quillo_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  quillo_warnings(quillo_${name})
endfunction()

# quillo_umbrella(NAME MEMBERS...): an interface target quillo::NAME over existing modules.
function(quillo_umbrella name)
  add_library(quillo_${name} INTERFACE)
  add_library(quillo::${name} ALIAS quillo_${name})
  foreach(member IN LISTS ARGN)
    if(TARGET ${member})
      target_link_libraries(quillo_${name} INTERFACE ${member})
    endif()
  endforeach()
endfunction()

# quillo_test(NAME [DEPS ...]): one GoogleTest program of every .cpp in the current folder.
function(quillo_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE QUILLO_SOURCE_DIR="${QUILLO_ROOT}")
  quillo_warnings(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QUILLO_SOURCE_DIR=${QUILLO_ROOT}" TIMEOUT 300)
endfunction()

# quillo_bench(NAME SOURCE [DEPS ...]): one Google Benchmark program.
function(quillo_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(bench_${name} PRIVATE QUILLO_SOURCE_DIR="${QUILLO_ROOT}")
  quillo_warnings(bench_${name})
endfunction()
