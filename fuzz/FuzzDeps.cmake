# What the fuzz targets are built from; shared by the fuzz programs (fuzz/) and the test
# program that replays their kept inputs (tests/fuzz). A new target is one more
# fuzz/<Name>Fuzz.cpp file; a library it needs that is not here goes into the list below.
find_package(ZLIB REQUIRED)
file(GLOB QUONDA_FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/*Fuzz.cpp")
set(QUONDA_FUZZ_SUPPORT_SOURCES "${CMAKE_SOURCE_DIR}/fuzz/FuzzSupport.cpp" "${CMAKE_SOURCE_DIR}/fuzz/FuzzWorld.cpp" "${CMAKE_SOURCE_DIR}/tests/script/TreeDump.cpp"
                                "${CMAKE_SOURCE_DIR}/tests/script/TreeMap.cpp"
                                "${CMAKE_SOURCE_DIR}/tests/support/HostileSweep.cpp")
set(QUONDA_FUZZ_DEPS lib_quonda lib_quonda_common lib_quonda_common_mutable lib_quonda_event lib_quonda_renderer
                     lib_quonda_display lib_quonda_text lib_quonda_ui lib_quonda_voxels_world lib_quonda_voxels_renderer
                     lib_quonda_voxels_animation lib_script lib_platform lib_runtime lib_game lib_world lib_physics lib_quonda_adv
                     lib_quonda_lerp lib_quonda_particles lib_quonda_tile lib_quonda_renderer_shader lib_render lib_ui
                     GTest::gtest ZLIB::ZLIB)
