# Fails when a file of the game layer includes a header of a higher rung of the
# ladder that app/CMakeLists.txt builds. Run as: cmake -DAPP_DIR=<source>/app -P check_layers.cmake
# The rungs, lowest first; a folder's files may include their own rung and the ones below.
#   1 common/ catalogue/ persistence/ backup/  data: names, catalogue client and records, files
#   2 artwork/ artwork-maker/             an artwork's scene into meshes; the maker's rules
#   3 previews/                           preview cache, supply and pictures
#   4 gallery/ coloring/ scene-flow/      feature state (their views/ folders excepted);
#     import/ search/                     the player's own pictures, search
#   5 services/                           analytics and push
#   6 ui-kit/                             screen stack, popups, notifications, UI factory
#   7 */views/ finishing/ settings/       screens, cells, templates, scene builders
#   8 automation/ and app/ itself         script commands and the boot
if(NOT APP_DIR)
  message(FATAL_ERROR "check_layers: pass -DAPP_DIR=<path of app/>")
endif()

function(rung_of path out)
  if(path MATCHES "^(common|catalogue|persistence|backup)/")
    set(r 1)
  elseif(path MATCHES "^artwork(-maker)?/")
    set(r 2)
  elseif(path MATCHES "^previews/")
    set(r 3)
  elseif(path MATCHES "^(gallery|coloring|scene-flow|import|search)/views/" OR path MATCHES "^(finishing|settings)/")
    set(r 7)
  elseif(path MATCHES "^(gallery|coloring|scene-flow|import|search)/")
    set(r 4)
  elseif(path MATCHES "^services/")
    set(r 5)
  elseif(path MATCHES "^ui-kit/")
    set(r 6)
  elseif(path MATCHES "^automation/" OR NOT path MATCHES "/")
    set(r 8)
  else()
    set(r 0)
  endif()
  set(${out} ${r} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${APP_DIR} ${APP_DIR}/*.h ${APP_DIR}/*.cpp)
list(SORT files)
set(violations 0)
foreach(file ${files})
  rung_of("${file}" own)
  if(own EQUAL 0)
    message(SEND_ERROR "${file}: in no rung of the ladder; add its folder to check_layers.cmake and app/CMakeLists.txt")
    math(EXPR violations "${violations} + 1")
    continue()
  endif()
  file(STRINGS ${APP_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"app/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"app/([^\"]+)\".*$" "\\1" target "${line}")
    rung_of("${target}" theirs)
    if(theirs GREATER own)
      message(SEND_ERROR "${file} (rung ${own}) includes app/${target} (rung ${theirs}): a lower rung tells a higher one through an event")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH files count)
if(violations GREATER 0)
  message(FATAL_ERROR "check_layers: ${violations} include(s) run up the ladder among ${count} files")
endif()
message(STATUS "check_layers: ${count} files, no include runs up the ladder")
