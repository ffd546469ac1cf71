# Writes the GPU program sources of SOURCE_DIR into OUTPUT as a table of file names and
# texts, so the executable carries them. Run at build time whenever a program changes.
file(GLOB programs "${SOURCE_DIR}/*.vert" "${SOURCE_DIR}/*.frag")
list(SORT programs)
set(body "// Generated from src/platform/shaders by Embed.cmake; do not edit.\n")
string(APPEND body "#include \"platform/ShaderSource.h\"\n\nnamespace platform {\n\n")
string(APPEND body "const ShaderSource kShaderSources[] = {\n")
set(count 0)
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(READ "${program}" text)
  string(APPEND body "    {\"${name}\", R\"glsl(${text})glsl\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
string(APPEND body "};\nconst int kShaderSourceCount = ${count};\n\n}  // namespace platform\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
# Unchanged output keeps its time stamp, so nothing recompiles.
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
