# Writes OUT, a source file that names this build of the game: the commit and,
# when the work tree differs from it, a digest of the difference. Run at every
# build; the file is rewritten only when the name changes.
execute_process(COMMAND git -C "${SRC}" describe --always --dirty --abbrev=12
  OUTPUT_VARIABLE id OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR id STREQUAL "")
  set(id "unversioned")
elseif(id MATCHES "-dirty$")
  execute_process(COMMAND git -C "${SRC}" diff HEAD OUTPUT_VARIABLE diff ERROR_QUIET)
  string(SHA256 digest "${diff}")
  string(SUBSTRING "${digest}" 0 8 digest)
  set(id "${id}-${digest}")
endif()
set(text "// Generated at build time by cmake/build_id.cmake.\n#include \"game/replay/build_id.h\"\nnamespace replay {\nconst char* gameBuild() { return \"${id}\"; }\n}  // namespace replay\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
