# Helpers shared by every folder's CMakeLists.txt.

# Adds every sub-folder of ROOT that holds a CMakeLists.txt.
function(quonda_add_units root)
  file(GLOB_RECURSE lists RELATIVE "${CMAKE_SOURCE_DIR}/${root}"
       CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${root}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(dir "${l}" DIRECTORY)
    add_subdirectory("${CMAKE_SOURCE_DIR}/${root}/${dir}" "${CMAKE_BINARY_DIR}/${root}/${dir}")
  endforeach()
endfunction()

# quonda_library(NAME [DEPS lib...] [PUBLIC_DEPS lib...])
# One static library from the .cpp files of the current folder (not its sub-folders,
# not main.cpp).
function(quonda_library name)
  cmake_parse_arguments(Q "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  # main.cpp belongs to the folder's executable, never to its library.
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${Q_PUBLIC_DEPS} PRIVATE ${Q_DEPS})
endfunction()

# quonda_test(NAME [DEPS lib...] [GL] [GL_SOURCES file...])
# One GoogleTest binary from the .cpp files of the current folder, registered with
# ctest test by test. GL tests run on SDL's offscreen driver with Mesa's software
# rasteriser; the driver's own allocations would trip the leak checker, so it is off there.
# GL marks the whole binary as GL. GL_SOURCES names the files of a folder that need the
# GPU: they form a second binary, test_NAME_gl, so that the rest keeps leak detection.
function(quonda_test name)
  cmake_parse_arguments(Q "GL" "" "DEPS;GL_SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(gl_srcs "")
  foreach(f IN LISTS Q_GL_SOURCES)
    get_filename_component(abs "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(REMOVE_ITEM srcs "${abs}")
    list(APPEND gl_srcs "${abs}")
  endforeach()
  if(srcs)
    _quonda_test_binary(test_${name} "${srcs}" "${Q_DEPS}" ${Q_GL})
  endif()
  if(gl_srcs)
    _quonda_test_binary(test_${name}_gl "${gl_srcs}" "${Q_DEPS}" TRUE)
  endif()
endfunction()

function(_quonda_test_binary target srcs deps gl)
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  string(REGEX REPLACE "^test_" "" home "${target}")
  set(env "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy" "QUONDA_HOME=${CMAKE_BINARY_DIR}/test-home/${home}")
  set(labels unit)
  if(gl)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0" "LIBGL_ALWAYS_SOFTWARE=1")
    set(labels gl)
  endif()
  # The environment goes in front of the test command: gtest_discover_tests flattens a
  # list-valued ENVIRONMENT property, which would keep only its first variable.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    PROPERTIES LABELS "${labels}")
endfunction()

# quonda_bench(NAME [DEPS lib...]): one Google Benchmark program, never run as a test.
function(quonda_bench name)
  cmake_parse_arguments(Q "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(bench_${name} ${srcs})
  target_include_directories(bench_${name} PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(bench_${name} PRIVATE ${Q_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
