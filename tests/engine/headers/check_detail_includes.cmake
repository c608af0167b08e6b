# Fails when a public engine header (engine/<module>/*.h, outside detail/) includes a
# detail header: another module's always, its own module's unless listed below.
# Run as: cmake -DENGINE_DIR=<source>/engine -P check_detail_includes.cmake
#
# The allowed own-module includes, each with its reason. A type listed here is held by
# value in the public class; a pointer to it would cost one more allocation per object
# on a hot path.
#   physics/mesh_collider.h -> physics/detail/triangle_tree.h: the collider's triangle
#     tree is one block inside the collider; thousands of shapes each have one.
set(allowed
  "physics/mesh_collider.h>physics/detail/triangle_tree.h")

cmake_minimum_required(VERSION 3.20)
if(NOT ENGINE_DIR)
  message(FATAL_ERROR "check_detail_includes: pass -DENGINE_DIR=<path of engine/>")
endif()

file(GLOB headers RELATIVE ${ENGINE_DIR} ${ENGINE_DIR}/*/*.h)
list(SORT headers)
set(violations 0)
set(used "")
foreach(header ${headers})
  string(REGEX REPLACE "/.*$" "" own "${header}")
  file(STRINGS ${ENGINE_DIR}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"(engine/[^/\"]+/)?detail/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" target "${line}")
    if(NOT target MATCHES "^engine/")
      message(SEND_ERROR "engine/${header} includes \"${target}\": includes are rooted at the repository")
      math(EXPR violations "${violations} + 1")
      continue()
    endif()
    string(REGEX REPLACE "^engine/" "" target "${target}")
    string(REGEX REPLACE "/.*$" "" theirs "${target}")
    if(NOT theirs STREQUAL own)
      message(SEND_ERROR "engine/${header} includes engine/${target}: another module's internals; use its public header")
      math(EXPR violations "${violations} + 1")
    elseif("${header}>${target}" IN_LIST allowed)
      list(APPEND used "${header}>${target}")
    else()
      message(SEND_ERROR "engine/${header} includes engine/${target}: a public header forward-declares what it holds by pointer; a type it must hold by value moves out of detail/ (or is listed, with its reason, in check_detail_includes.cmake)")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
# A listed exception that no longer happens is taken off the list.
foreach(entry ${allowed})
  if(NOT entry IN_LIST used)
    message(SEND_ERROR "check_detail_includes: the allowed include ${entry} is not made any more; remove it from the list")
    math(EXPR violations "${violations} + 1")
  endif()
endforeach()
list(LENGTH headers count)
if(violations GREATER 0)
  message(FATAL_ERROR "check_detail_includes: ${violations} detail include(s) in ${count} public headers")
endif()
message(STATUS "check_detail_includes: ${count} public headers, no detail include but the listed ones")
