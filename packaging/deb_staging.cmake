# Run by CPack between the install into its staging tree and the packaging.
# Debian keeps games' programs in /usr/games (a prefix install keeps bin/),
# and strips the compiler's notes from them as its own tools do.
find_program(TWF_STRIP strip REQUIRED)
file(GLOB_RECURSE twf_bin_dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER twf_bin_dirs INCLUDE REGEX "/usr/bin$")
foreach(bin ${twf_bin_dirs})
  if(NOT IS_DIRECTORY "${bin}")
    continue()
  endif()
  file(GLOB twf_programs "${bin}/*")
  foreach(program ${twf_programs})
    execute_process(COMMAND ${TWF_STRIP} --remove-section=.comment --remove-section=.note "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  get_filename_component(usr "${bin}" DIRECTORY)
  file(RENAME "${bin}" "${usr}/games")
endforeach()
