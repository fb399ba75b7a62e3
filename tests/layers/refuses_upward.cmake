# cmake -DCLONE=<clone> -DWORK=<empty folder> -P refuses_upward.cmake
#
# Builds a three-layer tree by the game's layer rules (cmake/layers.cmake), then breaks the rule
# one way at a time and expects the build to refuse it: an include of a higher layer by its
# name, one by a relative path, and a call up that no include shows.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
set(tree "${WORK}/tree")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/project/CMakeLists.txt" DESTINATION "${tree}")
# The rules take the engine's platform files from its platform folder; here it stands empty.
file(MAKE_DIRECTORY "${tree}/src/engine/platform/desktop")
file(WRITE "${tree}/src/engine/clock.h" "#pragma once\nint ticks();\n")
file(WRITE "${tree}/src/app/start.h" "#pragma once\nint start();\n")
file(WRITE "${tree}/src/app/start.cpp" "#include \"app/start.h\"\n#include \"engine/clock.h\"\nint start() { return ticks(); }\n")
file(WRITE "${tree}/src/ui/button.h" "#pragma once\nint press();\n")
file(WRITE "${tree}/src/ui/button.cpp" "#include \"ui/button.h\"\n#include \"app/start.h\"\nint press() { return start(); }\n")
set(sound_clock "#include \"engine/clock.h\"\nint ticks() { return 1; }\n")
file(WRITE "${tree}/src/engine/clock.cpp" "${sound_clock}")

function(build expect what)
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}/build" RESULT_VARIABLE code
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "builds" AND NOT code EQUAL 0)
    message(FATAL_ERROR "${what}: the build failed\n${out}")
  endif()
  if(NOT expect STREQUAL "builds")
    if(code EQUAL 0)
      message(FATAL_ERROR "${what}: the build passed")
    endif()
    if(NOT out MATCHES "${expect}")
      message(FATAL_ERROR "${what}: the build failed without saying \"${expect}\"\n${out}")
    endif()
  endif()
  message(STATUS "${what}: ${expect}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -S "${tree}" -B "${WORK}/build" "-DFROSTELLA_CLONE=${CLONE}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the small tree does not configure\n${out}")
endif()
build(builds "arrows pointing down")

file(WRITE "${tree}/src/engine/clock.cpp" "#include \"engine/clock.h\"\n#include \"ui/button.h\"\nint ticks() { return 1; }\n")
build("src/engine/clock.cpp:2: includes \"ui/button.h\" of the ui layer, which is not below engine \\(below it: none\\)"
  "the engine including a ui header")
file(WRITE "${tree}/src/app/start.cpp" "#include \"app/start.h\"\n#include \"../ui/button.h\"\nint start() { return 0; }\n")
file(WRITE "${tree}/src/engine/clock.cpp" "${sound_clock}")
build("src/app/start.cpp:2: includes \"../ui/button.h\" of the ui layer, which is not below app \\(below it: engine\\)"
  "app including a ui header by a relative path")
file(WRITE "${tree}/src/app/start.cpp" "#include \"app/start.h\"\nint start() { return 0; }\n")
build(builds "the include taken out again")

file(WRITE "${tree}/src/engine/clock.cpp" "#include \"engine/clock.h\"\nint press();\nint ticks() { return press(); }\n")
build("undefined reference to .press" "the engine calling into ui with a declaration of its own")
