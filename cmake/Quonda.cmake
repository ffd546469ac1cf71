# Helpers shared by every folder's CMakeLists.txt.
#
# Unity builds: the sources of each library, test program and benchmark are compiled
# QUONDA_UNITY_BATCH at a time as one unit (see the root CMakeLists.txt). Files of one
# unit share one scope, so two files of a folder that define the same name in an anonymous
# namespace, the same static function or the same macro clash. Either rename one of them,
# or keep the file out of the units by naming it after NO_UNITY (a path relative to the
# folder):
#   quonda_test(script DEPS lib_script NO_UNITY ParserObjTest.cpp)
# A file kept out is compiled alone, as without unity builds. So is a source whose
# SKIP_UNITY_BUILD_INCLUSION property is set.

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

# Compiles each of FILES (relative to the current folder) on its own, outside the unity
# units. Source properties are per folder: call it from the folder that lists the file.
function(quonda_no_unity)
  foreach(f IN LISTS ARGN)
    get_filename_component(abs "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${abs}")
      message(FATAL_ERROR "NO_UNITY names ${f}, which is not in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    set_source_files_properties("${abs}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# Replaces the .cpp sources of TARGET by unity units of QUONDA_UNITY_BATCH sources each.
# The units are written here rather than by CMake's own unity build, which includes each
# source by its absolute path: __FILE__ (in every test assertion) would then hold the
# checkout's folder, and a clone in another folder could reuse no cached object. These
# include each source by its path below the source root. Runs at the end of the folder's
# CMakeLists.txt, so that sources added after quonda_library are batched too.
function(_quonda_unity target)
  get_target_property(srcs ${target} SOURCES)
  set(kept "")
  set(batch "")
  set(units "")
  set(count 0)
  foreach(src IN LISTS srcs)
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_source_file_property(skip "${abs}" SKIP_UNITY_BUILD_INCLUSION)
    if(skip OR NOT abs MATCHES "\\.cpp$")
      list(APPEND kept "${src}")
      continue()
    endif()
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${abs}")
    string(APPEND batch "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL QUONDA_UNITY_BATCH)
      _quonda_unity_unit(${target} units "${batch}")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(NOT batch STREQUAL "")
    _quonda_unity_unit(${target} units "${batch}")
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${units} ${kept})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
endfunction()

# Writes the next unit of TARGET (only when its text changed, so that a new configuration
# rebuilds nothing) and appends it to the list named by UNITS_VAR.
function(_quonda_unity_unit target units_var text)
  set(list "${${units_var}}")
  list(LENGTH list n)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${n}.cpp")
  file(CONFIGURE OUTPUT "${file}" CONTENT "// Unity unit of ${target}, written by cmake/Quonda.cmake.\n${text}" @ONLY)
  # GCC takes every source a unit includes for a header, and so warns about test fixtures in
  # anonymous namespaces (-Wsubobject-linkage); compiled alone, the same sources are clean.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties("${file}" PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  list(APPEND list "${file}")
  set(${units_var} "${list}" PARENT_SCOPE)
endfunction()

# Batches TARGET's sources once its folder's CMakeLists.txt has been read.
function(_quonda_unity_later target)
  if(QUONDA_UNITY AND QUONDA_UNITY_BATCH GREATER 1)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _quonda_unity [[${target}]])")
  endif()
endfunction()

# quonda_library(NAME [DEPS lib...] [PUBLIC_DEPS lib...] [ROOMS folder...] [NO_UNITY file...])
# One static library from the .cpp files of the current folder (not its sub-folders,
# not main.cpp), and of the sub-folders named after ROOMS, which then hold no
# CMakeLists.txt of their own.
function(quonda_library name)
  cmake_parse_arguments(Q "" "" "DEPS;PUBLIC_DEPS;ROOMS;NO_UNITY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(room IN LISTS Q_ROOMS)
    file(GLOB room_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp")
    list(APPEND srcs ${room_srcs})
  endforeach()
  # main.cpp belongs to the folder's executable, never to its library.
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  quonda_no_unity(${Q_NO_UNITY})
  add_library(${name} STATIC ${srcs})
  _quonda_unity_later(${name})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${Q_PUBLIC_DEPS} PRIVATE ${Q_DEPS})
endfunction()

# quonda_test(NAME [DEPS lib...] [GL] [GL_SOURCES file...] [NO_UNITY file...])
# One GoogleTest binary from the .cpp files of the current folder, registered with ctest
# as one test (the program runs all its cases in one process; see _quonda_test_binary).
# GL tests run on SDL's offscreen driver with Mesa's software rasteriser; the driver's own
# allocations would trip the leak checker, so it is off there.
# GL marks the whole binary as GL. GL_SOURCES names the files of a folder that need the
# GPU: they form a second binary, test_NAME_gl, so that the rest keeps leak detection.
function(quonda_test name)
  cmake_parse_arguments(Q "GL" "" "DEPS;GL_SOURCES;NO_UNITY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(gl_srcs "")
  foreach(f IN LISTS Q_GL_SOURCES)
    get_filename_component(abs "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(REMOVE_ITEM srcs "${abs}")
    list(APPEND gl_srcs "${abs}")
  endforeach()
  quonda_no_unity(${Q_NO_UNITY})
  if(srcs)
    _quonda_test_binary(test_${name} "${srcs}" "${Q_DEPS}" ${Q_GL})
  endif()
  if(gl_srcs)
    _quonda_test_binary(test_${name}_gl "${gl_srcs}" "${Q_DEPS}" TRUE)
  endif()
endfunction()

# One ctest entry per program: starting a sanitized process costs far more than most
# cases, so the cases of a program share one. ctest --output-on-failure then prints the
# whole program's output, where "[  FAILED  ]" lines name the failed cases and, after a
# crash, the last "[ RUN      ]" line names the case that crashed. A subset runs with
# ctest -R PROGRAM, and GTEST_FILTER=Suite.Case in the environment narrows it to cases.
function(_quonda_test_binary target srcs deps gl)
  add_executable(${target} ${srcs})
  _quonda_unity_later(${target})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  string(REGEX REPLACE "^test_" "" home "${target}")
  # UBSan's report gets the stack of the fault, as ASan's has, so it points at the case.
  set(env "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy" "QUONDA_HOME=${CMAKE_BINARY_DIR}/test-home/${home}"
          "UBSAN_OPTIONS=print_stacktrace=1")
  set(labels unit)
  if(gl)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0" "LIBGL_ALWAYS_SOFTWARE=1")
    set(labels gl)
  endif()
  add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" LABELS "${labels}")
endfunction()

# quonda_bench(NAME [DEPS lib...] [NO_UNITY file...]): one Google Benchmark program, never
# run as a test. With QUONDA_BENCH_LINK off (scripts/test) its sources are compiled and no
# program is linked: a change that breaks a benchmark fails there all the same, and the
# sanitizer build is spared some thirty programs of a hundred megabytes and more that
# would time the sanitizers. scripts/bench links them in its Release build.
function(quonda_bench name)
  cmake_parse_arguments(Q "" "" "DEPS;NO_UNITY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  quonda_no_unity(${Q_NO_UNITY})
  if(QUONDA_BENCH_LINK)
    add_executable(bench_${name} ${srcs})
  else()
    add_library(bench_${name} OBJECT ${srcs})
  endif()
  _quonda_unity_later(bench_${name})
  target_include_directories(bench_${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/bench")
  target_link_libraries(bench_${name} PRIVATE ${Q_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
