# The headers every file of a target reads first. With MEWSTEAD_PCH (the default, what CI
# builds) they are a precompiled header. A precompiled header holds its build folder's path, so
# a second checkout of the tree (a git worktree) gets no compiler-cache hit for any file that
# uses one: -DMEWSTEAD_PCH=OFF makes them a plain forced include of the same list instead, whose
# text is the same in every checkout, so side-by-side checkouts share the cache.
option(MEWSTEAD_PCH "Precompile each library's common headers" ON)
# CMake's own switch for precompiled headers means the same here: the files still read the list.
if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(MEWSTEAD_PCH OFF)
endif()

# mewstead_prelude(<target> <header>...): the target's common headers.
# mewstead_prelude_reuse(<target> <from>): the same headers as <from>.
function(mewstead_prelude target)
  if(MEWSTEAD_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    return()
  endif()
  set(text "// Written by cmake/prelude.cmake: the common headers of ${target}.\n")
  foreach(header IN LISTS ARGN)
    string(APPEND text "#include ${header}\n")
  endforeach()
  set(file ${CMAKE_BINARY_DIR}/prelude/${target}.h)
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${file}>")
  set_property(TARGET ${target} PROPERTY MEWSTEAD_PRELUDE ${file})
endfunction()

function(mewstead_prelude_reuse target from)
  if(MEWSTEAD_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
    return()
  endif()
  get_property(file TARGET ${from} PROPERTY MEWSTEAD_PRELUDE)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${file}>")
endfunction()
